#pragma once

#include <memory>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/render/Sprite.hpp"

namespace platform {

// A UI image: a sprite (or a plain rectangle when it has none) tinted by a colour, drawn
// whole, sliced (the sprite's border keeps its size in layout units while the middle
// stretches) or filled to a fraction: from the left, from the bottom, or round from the
// top. An image that is a raycast target takes the pointer: presses on it do not reach
// the game behind.
class Image : public Component {
  public:
    enum class Type { Simple, Filled, Sliced };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    Color color = Color::White();
    std::shared_ptr<const Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;  // 0..1, used when filled
    bool fillClockwise = true;
    bool raycastTarget = true;
};

}  // namespace platform
