#pragma once

#include <memory>

#include "platform/core/Component.hpp"
#include "platform/render/Sprite.hpp"

namespace platform {

// Draws a sprite as a quad on its object's transform.
class SpriteRenderer : public Component {
  public:
    std::shared_ptr<const Sprite> sprite;
    Color color = Color::White();
};

}  // namespace platform
