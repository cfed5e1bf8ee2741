#include "effects/FxMoveRigidTo.hpp"

#include "platform/physics/RigidBody.hpp"

void FxMoveRigidTo::Update() {
    platform::GameObject* target = GetTargetObj();
    if (!target) return;
    auto* body = target->GetComponent<platform::RigidBody>();
    if (m_first) {
        m_first = false;
        m_fromPos = target->transform().position();
    }
    if (body) body->MovePosition(m_fromPos + (m_toPos - m_fromPos) * GetCoeff());
}
