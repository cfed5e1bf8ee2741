/*
 * Hands the target's rigid body a point on the straight line from its first seen world position to
 * toPos; without a body nothing moves.
 */
#include "effects/FxMoveRigidTo.hpp"

#include "platform/physics/RigidBody.hpp"

void FxMoveRigidTo::Update() {
    platform::GameObject* target = GetTargetObj();
    if (!target) return;
    auto* body = target->GetComponent<platform::RigidBody>();
    if (first) {
        first = false;
        fromPos = target->transform().position();
    }
    if (body) body->MovePosition(fromPos + (toPos - fromPos) * GetCoeff());
}
