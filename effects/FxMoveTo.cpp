/*
 * Blends the target's position towards toPos, reading the start and writing the result in the same
 * space, local or world. The start is fixed on the first Update that finds a target.
 */
#include "effects/FxMoveTo.hpp"

void FxMoveTo::Update() {
    platform::GameObject* target = GetTargetObj();
    if (!target) return;
    platform::Transform& transform = target->transform();
    if (first) {
        first = false;
        fromPos = local ? transform.localPosition() : transform.position();
    }
    const platform::Vector3 position = fromPos + (toPos - fromPos) * GetCoeff();
    if (local) {
        transform.SetLocalPosition(position);
    } else {
        transform.SetPosition(position);
    }
}
