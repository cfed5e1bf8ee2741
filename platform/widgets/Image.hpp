#pragma once

#include <memory>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/render/Sprite.hpp"

namespace platform {

// A UI image: a sprite (or a plain rectangle when it has none) tinted by a colour, drawn
// whole or filled to a fraction.
class Image : public Component {
  public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    Color color = Color::White();
    std::shared_ptr<const Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;  // 0..1, used when filled
    bool fillClockwise = true;
};

}  // namespace platform
