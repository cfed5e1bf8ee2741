/*
 * Writes a whole number between two ends into the target's text. The cast drops the fraction, so 0
 * to 5 at 0.5 shows 2.
 */
#include "effects/FxScore.hpp"

#include <string>

#include "platform/widgets/Text.hpp"

void FxScore::Update() {
    platform::GameObject* target = GetTargetObj();
    if (!target) return;
    if (auto* text = target->GetComponent<platform::Text>()) {
        const int shown = _from + static_cast<int>(GetCoeff() * static_cast<float>(_to - _from));
        text->text = std::to_string(shown);
    }
}
