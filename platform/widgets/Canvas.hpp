#pragma once

#include "platform/core/Component.hpp"

namespace platform {

// Marks a root object whose subtree is a screen of widgets, drawn over the 3D scene.
// Canvases draw in increasing sorting order; within one, parents before their children and
// children in order, so later widgets cover earlier ones.
class Canvas : public Component {
  public:
    int sortingOrder = 0;
};

}  // namespace platform
