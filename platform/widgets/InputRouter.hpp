#pragma once

#include <array>
#include <glm/vec2.hpp>

#include "platform/core/Handle.hpp"
#include "platform/widgets/Button.hpp"
#include "platform/widgets/WidgetLayout.hpp"

namespace platform {

// Gives every press to the topmost thing on screen, as a touch screen does. The pointer (mouse
// buttons and touches, as one) presses where it is: on a button it holds that button, and the
// release clicks it when it comes up over the same button; on a widget that takes the pointer
// it goes nowhere; anywhere else it is the game's. A hold (a key, a gamepad button, a scripted
// press) has no place: it is the game's unless a modal widget shows. The game's finger is down
// while any press that reached it is; a press kept from the game stays kept until its release.
class InputRouter {
  public:
    enum class Source { Pointer, Key, Gamepad, Script };

    void PointerDown(const WidgetLayout& layout, glm::vec2 point);
    // The button this release clicks, or null. Clears the held button.
    Button* PointerUp(const WidgetLayout& layout, glm::vec2 point);
    // A press and its release at one point, as a scripted click: the button it clicks, or null.
    // It holds nothing and never reaches the game.
    static Button* Tap(const WidgetLayout& layout, glm::vec2 point);
    void HoldDown(Source source, const WidgetLayout& layout);
    void HoldUp(Source source);
    // Lets go of every press, as when the window loses focus or the game pauses.
    void ReleaseAll();

    // Whether a press that reached the game is down.
    bool GameHeld() const;
    // The button held down, drawn pressed.
    Button* Held() const { return held_.get(); }

  private:
    struct Press {
        bool down = false;
        bool game = false;
    };
    Press& Of(Source source) { return presses_[static_cast<std::size_t>(source)]; }

    std::array<Press, 4> presses_{};
    Handle<Button> held_;
};

}  // namespace platform
