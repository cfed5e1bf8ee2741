/*
 * Blends the target's local scale per axis between two given vectors, without reading its current
 * scale.
 */
#include "effects/FxScale.hpp"

void FxScale::Update() {
    if (platform::GameObject* target = GetTargetObj()) {
        target->transform().SetLocalScale(_from + (_to - _from) * GetCoeff());
    }
}
