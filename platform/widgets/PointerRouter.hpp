#pragma once

#include <glm/vec2.hpp>

#include "platform/core/Handle.hpp"
#include "platform/widgets/Button.hpp"
#include "platform/widgets/WidgetLayout.hpp"

namespace platform {

// Sends the pointer to the widgets or to the game, as a touch screen does: a press on a
// button holds it, and the release clicks it when it comes up over the same button; a
// press on a widget that takes the pointer goes nowhere; any other press is the game's.
class PointerRouter {
  public:
    // True when the press is the game's.
    bool Down(const WidgetLayout& layout, glm::vec2 point);
    // The button this release clicks, or null. Clears the held button.
    Button* Up(const WidgetLayout& layout, glm::vec2 point);
    // The button held down, drawn pressed.
    Button* Held() const { return held_.get(); }

  private:
    Handle<Button> held_;
};

}  // namespace platform
