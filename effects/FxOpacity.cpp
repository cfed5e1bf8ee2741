/*
 * Blends linearly between two alpha values and writes only the image's alpha, leaving its other
 * colour channels alone; a missing target or image is skipped.
 */
#include "effects/FxOpacity.hpp"

#include "platform/widgets/Image.hpp"

void FxOpacity::SetOpacity(float f) {
    platform::GameObject* target = GetTargetObj();
    if (!target) return;
    if (auto* image = target->GetComponent<platform::Image>()) image->color.a = f;
}

void FxOpacity::Update() {
    SetOpacity(alphaFrom + (alphaTo - alphaFrom) * GetCoeff());
}
