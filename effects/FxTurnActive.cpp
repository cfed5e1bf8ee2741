/*
 * Leaves the target alone until the effect has ended, then sets its active state.
 */
#include "effects/FxTurnActive.hpp"

void FxTurnActive::Update() {
    if (!IsEnd()) return;
    if (platform::GameObject* target = GetTargetObj()) target->SetActive(_activate);
}
