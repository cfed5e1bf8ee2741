#pragma once

#include <glm/vec2.hpp>

#include "platform/core/Component.hpp"

namespace platform {

// Where a widget sits on the screen: an anchor point as a fraction of its parent widget's
// rectangle (the whole screen at the top), an offset from it and a size, both in layout
// units of a 540 x 960 portrait screen, scaled to the real screen by the renderer. The
// pivot is the point of the widget's own rectangle that sits there. A widget that fills
// its parent takes the parent's whole rectangle instead (a backdrop on any screen shape).
class RectTransform : public Component {
  public:
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 offset{0, 0};
    glm::vec2 size{100, 100};
    glm::vec2 pivot{0.5f, 0.5f};
    bool fillParent = false;
};

}  // namespace platform
