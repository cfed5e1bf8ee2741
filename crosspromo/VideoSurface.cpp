/*
 * Each Update compares the size of the player's current texture with the size last applied, and
 * rebuilds sprite, colour and rectangle only when they differ.
 */
#include "crosspromo/VideoSurface.hpp"

#include <algorithm>

#include "platform/core/GameObject.hpp"
#include "platform/widgets/Image.hpp"
#include "platform/widgets/RectTransform.hpp"

namespace MyMonetization::WaveAds::Core {

void VideoSurface::Update() {
    auto* image = GetComponent<platform::Image>();
    auto* rect = GetComponent<platform::RectTransform>();
    if (!image || !rect) return;
    std::shared_ptr<const platform::Texture2D> texture = player ? player->Texture() : nullptr;
    const int width = texture ? texture->Width() : 0;
    const int height = texture ? texture->Height() : 0;
    // The stored size starts at 0 by 0, so until the first picture this returns and leaves the
    // image untouched.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    if (width == 0 || height == 0) {
        image->sprite = nullptr;
        image->color = placeholder;
        rect->size = frame;
        return;
    }
    image->color = platform::Color::White();
    // A new sprite only when the size changes: the texture's pixels change in place.
    image->sprite = platform::Sprite::Create(
        texture, {0, 0, static_cast<float>(width), static_cast<float>(height)}, {0.5f, 0.5f});
    // The smaller ratio makes both sides fit: 1280 by 720 in a frame of 100 by 100 scales by
    // 0.078125 to 100 by 56.25.
    const float scale = std::min(frame.x / static_cast<float>(width),
                                 frame.y / static_cast<float>(height));
    rect->size = {static_cast<float>(width) * scale, static_cast<float>(height) * scale};
}

}  // namespace MyMonetization::WaveAds::Core
