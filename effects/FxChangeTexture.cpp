#include "effects/FxChangeTexture.hpp"

void FxChangeTexture::Update() {
    if (!IsEnd() || !_renderer) return;
    // A renderer without a sprite yet gets the whole texture.
    platform::Rect rect;
    if (_renderer->sprite) {
        rect = _renderer->sprite->rect;
    } else if (_texture) {
        rect = {0, 0, static_cast<float>(_texture->Width()),
                static_cast<float>(_texture->Height())};
    }
    _renderer->sprite = platform::Sprite::Create(_texture, rect, {0.5f, 0.5f});
}
