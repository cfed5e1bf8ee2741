/*
 * Moves the target along a fixed offset from the local position it had on the first Update that
 * found it, so progress never adds up twice.
 */
#include "effects/FxMove.hpp"

void FxMove::Update() {
    platform::GameObject* target = GetTargetObj();
    if (!target) return;
    if (first) {
        first = false;
        fromPos = target->transform().localPosition();
    }
    target->transform().SetLocalPosition(fromPos + offset * GetCoeff());
}
