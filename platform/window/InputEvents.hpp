#pragma once

#include <SDL.h>

#include <glm/vec2.hpp>
#include <map>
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
        GamepadDown,  // the south button (A, cross) of a game controller, a finger too
        GamepadUp,
        Pause,      // Escape or a game controller's start button: pause, or resume
        FocusLost,  // the window lost the keyboard focus or was minimised
        FocusGained,
        Exposed,  // what the window shows must be drawn again
        Quit,     // the window closed
        ToggleFullscreen,
        Resized,
    };
    Kind kind;
    glm::vec2 position{0, 0};
};

// Turns SDL's events into input events. Several mouse buttons and touches held together
// are one pointer: down with the first, up with the last, at the position of that event.
// The south buttons of every game controller are one button the same way. Controllers are
// opened as they are plugged in (those present at the start arrive the same way).
class InputEvents {
  public:
    InputEvents();
    ~InputEvents();
    InputEvents(const InputEvents&) = delete;
    InputEvents& operator=(const InputEvents&) = delete;

    std::vector<InputEvent> Poll(const Window& window);
    // Reads one event; exposed so that tests can feed synthetic events.
    void Translate(const SDL_Event& event, const Window& window, std::vector<InputEvent>& out);

  private:
    void Pointer(bool down, long long id, glm::vec2 position, std::vector<InputEvent>& out);
    void Gamepad(bool down, SDL_JoystickID id, std::vector<InputEvent>& out);
    void LetGo(std::vector<InputEvent>& out);

    bool controllers_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> opened_;
    std::set<long long> held_;
    std::set<SDL_JoystickID> gamepadsHeld_;
    bool keyHeld_ = false;
};

}  // namespace platform
