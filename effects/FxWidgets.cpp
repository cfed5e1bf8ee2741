/*
 * Applies effect progress to images, texts and sprite renderers. Opacity and score blend by
 * GetCoeff() and skip a target without the fitting component, while the texture change waits for
 * the end of its time.
 */
#include "effects/FxWidgets.hpp"

#include <string>

#include "platform/widgets/Image.hpp"
#include "platform/widgets/Text.hpp"

using platform::GameObject;

void FxOpacity::SetOpacity(float f) {
    GameObject* target = GetTargetObj();
    if (!target) return;
    if (auto* image = target->GetComponent<platform::Image>()) image->color.a = f;
}

void FxOpacity::Update() {
    SetOpacity(alphaFrom + (alphaTo - alphaFrom) * GetCoeff());
}

void FxScore::Update() {
    GameObject* target = GetTargetObj();
    if (!target) return;
    if (auto* text = target->GetComponent<platform::Text>()) {
        // The cast cuts the change towards zero, not the sum: 10 to 0 at 0.25 is a change of -2.5,
        // cut to -2, and shows 8.
        int shown = _from + static_cast<int>(GetCoeff() * static_cast<float>(_to - _from));
        text->text = std::to_string(shown);
    }
}

void FxChangeTexture::Update() {
    if (!IsEnd() || !_renderer) return;
    // A renderer without a sprite yet gets the whole texture.
    platform::Rect rect;
    // The old sprite's rectangle is kept, so the new texture is cut at the same place and size.
    if (_renderer->sprite) {
        rect = _renderer->sprite->rect;
    } else if (_texture) {
        rect = {0, 0, static_cast<float>(_texture->Width()),
                static_cast<float>(_texture->Height())};
    }
    _renderer->sprite = platform::Sprite::Create(_texture, rect, {0.5f, 0.5f});
}
