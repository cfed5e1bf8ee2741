#pragma once

#include <SDL.h>

#include <glm/vec2.hpp>
#include <set>
#include <vector>

#include "platform/window/Window.hpp"

namespace platform {

// What the window's events mean to the game. Positions are in framebuffer pixels with the
// origin at the bottom left, as the widget layout uses them.
struct InputEvent {
    enum class Kind {
        PointerDown,  // the first mouse button or touch went down
        PointerUp,    // the last one came up
        KeyDown,      // the space bar, which is a finger too
        KeyUp,
        Quit,  // the window closed or Escape
        ToggleFullscreen,
        Resized,
    };
    Kind kind;
    glm::vec2 position{0, 0};
};

// Turns SDL's events into input events. Several mouse buttons and touches held together
// are one pointer: down with the first, up with the last, at the position of that event.
class InputEvents {
  public:
    std::vector<InputEvent> Poll(const Window& window);
    // Reads one event; exposed so that tests can feed synthetic events.
    void Translate(const SDL_Event& event, const Window& window, std::vector<InputEvent>& out);

  private:
    void Pointer(bool down, long long id, glm::vec2 position, std::vector<InputEvent>& out);

    std::set<long long> held_;
    bool keyHeld_ = false;
};

}  // namespace platform
