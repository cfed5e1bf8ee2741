#include "effects/FxChangeTexture.hpp"

void FxChangeTexture::Update() {
    if (!IsEnd() || !m_renderer) return;
    // A renderer without a sprite yet gets the whole texture.
    platform::Rect rect;
    if (m_renderer->sprite) {
        rect = m_renderer->sprite->rect;
    } else if (m_texture) {
        rect = {0, 0, static_cast<float>(m_texture->Width()),
                static_cast<float>(m_texture->Height())};
    }
    m_renderer->sprite = platform::Sprite::Create(m_texture, rect, {0.5f, 0.5f});
}
