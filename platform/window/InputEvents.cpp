/*
 * Drains SDL's event queue into a short list of InputEvents. Mouse buttons and fingers are merged
 * into one pointer, and the A buttons of all controllers into one gamepad press: the sets of held
 * ids let through only the first down and the last up. Losing focus or being minimised empties
 * that state and reports the releases. Pointer positions come out in drawable pixels with the
 * origin at the bottom left, while SDL counts y from the top.
 */
#include "platform/window/InputEvents.hpp"

#include "platform/core/Log.hpp"

namespace platform {
namespace {

// Touches report a position as a fraction of the window; mice in window coordinates.
glm::vec2 FromWindow(const Window& window, float x, float y) {
    const glm::vec2 size(window.Size());
    const glm::vec2 drawable(window.DrawableSize());
    // A window without area would make the divisions below divide by zero.
    if (size.x <= 0 || size.y <= 0) return {0, 0};
    // Window and drawable sizes differ on high-density displays. With a 540 x 960 window and a
    // 1080 x 1920 drawable, a mouse at (100, 200) becomes (200, 1520).
    return {x * drawable.x / size.x, drawable.y - y * drawable.y / size.y};
}

glm::vec2 FromFraction(const Window& window, float x, float y) {
    const glm::vec2 drawable(window.DrawableSize());
    // Fractions need only the drawable size: (0.25, 0.25) of 1080 x 1920 becomes (270, 1440).
    return {x * drawable.x, drawable.y - y * drawable.y};
}

// Finger ids share the set with mouse buttons; keep them apart.
constexpr long long kFingerBase = 1LL << 40;

}  // namespace

InputEvents::InputEvents() {
    // Failure here is not fatal: pointer and keyboard events still work without the controller
    // subsystem.
    controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!controllers_) Log::Info(std::string("no game controllers: ") + SDL_GetError());
}

InputEvents::~InputEvents() {
    // Controllers have to be closed before their subsystem shuts down.
    for (const auto& [id, controller] : opened_) SDL_GameControllerClose(controller);
    if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::vector<InputEvent> InputEvents::Poll(const Window& window) {
    std::vector<InputEvent> out;
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(event, window, out);
    return out;
}

// With the left button held, a finger coming down reports nothing. Lifting the button reports
// nothing either, and lifting the finger then gives the one PointerUp, at the finger's position. A
// repeated down or an unknown up leaves the set unchanged and is dropped.
void InputEvents::Pointer(bool down, long long id, glm::vec2 position,
                          std::vector<InputEvent>& out) {
    if (down) {
        const bool first = held_.empty();
        if (held_.insert(id).second && first) {
            out.push_back({InputEvent::Kind::PointerDown, position});
        }
    } else if (held_.erase(id) > 0 && held_.empty()) {
        out.push_back({InputEvent::Kind::PointerUp, position});
    }
}

// Works like Pointer but counts controllers, one id each. An up for an id that is not held does
// nothing, so the removal case can call this without checking.
void InputEvents::Gamepad(bool down, SDL_JoystickID id, std::vector<InputEvent>& out) {
    if (down) {
        const bool first = gamepadsHeld_.empty();
        if (gamepadsHeld_.insert(id).second && first)
            out.push_back({InputEvent::Kind::GamepadDown});
    } else if (gamepadsHeld_.erase(id) > 0 && gamepadsHeld_.empty()) {
        out.push_back({InputEvent::Kind::GamepadUp});
    }
}

// A release outside the window never arrives; let go of everything.
void InputEvents::LetGo(std::vector<InputEvent>& out) {
    if (!held_.empty()) {
        held_.clear();
        // This position lies outside the drawable, whose coordinates start at 0. As the set is
        // already empty, a real release that arrives later reports nothing more.
        out.push_back({InputEvent::Kind::PointerUp, {-1, -1}});
    }
    if (keyHeld_) {
        keyHeld_ = false;
        out.push_back({InputEvent::Kind::KeyUp});
    }
    if (!gamepadsHeld_.empty()) {
        gamepadsHeld_.clear();
        out.push_back({InputEvent::Kind::GamepadUp});
    }
}

void InputEvents::Translate(const SDL_Event& event, const Window& window,
                            std::vector<InputEvent>& out) {
    switch (event.type) {
        case SDL_QUIT:
            out.push_back({InputEvent::Kind::Quit});
            break;
        case SDL_KEYDOWN:
            // Key repeats are skipped, so holding Escape or F11 down acts once.
            if (event.key.keysym.sym == SDLK_ESCAPE && !event.key.repeat) {
                out.push_back({InputEvent::Kind::Pause});
            } else if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
                out.push_back({InputEvent::Kind::ToggleFullscreen});
            } else if (event.key.keysym.sym == SDLK_SPACE && !keyHeld_) {
                // Repeats of a held space bar are stopped by this flag, not by the repeat field.
                keyHeld_ = true;
                out.push_back({InputEvent::Kind::KeyDown});
            }
            break;
        case SDL_KEYUP:
            // After LetGo the flag is already false, so the late key release does not report a
            // second KeyUp.
            if (event.key.keysym.sym == SDLK_SPACE && keyHeld_) {
                keyHeld_ = false;
                out.push_back({InputEvent::Kind::KeyUp});
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events too; their mouse copies would count twice.
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            Pointer(event.type == SDL_MOUSEBUTTONDOWN, event.button.button,
                    FromWindow(window, static_cast<float>(event.button.x),
                               static_cast<float>(event.button.y)),
                    out);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
            // The offset turns finger 1 into 2^40 + 1, while mouse button 1 stays 1, so lifting
            // one cannot release the other.
            Pointer(event.type == SDL_FINGERDOWN,
                    kFingerBase + static_cast<long long>(event.tfinger.fingerId),
                    FromFraction(window, event.tfinger.x, event.tfinger.y), out);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // For this event SDL passes a device index, but the removal and button events carry an
            // instance id. The map is therefore keyed by the instance id, read from the opened
            // controller.
            if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
                opened_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))] =
                    controller;
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            const SDL_JoystickID id = event.cdevice.which;
            // Drops the id from the held set, so a controller unplugged with A down cannot leave
            // the gamepad press stuck.
            Gamepad(false, id, out);
            if (auto it = opened_.find(id); it != opened_.end()) {
                SDL_GameControllerClose(it->second);
                opened_.erase(it);
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
                Gamepad(down, event.cbutton.which, out);
            } else if (event.cbutton.button == SDL_CONTROLLER_BUTTON_START && down) {
                out.push_back({InputEvent::Kind::Pause});
            }
            break;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    out.push_back({InputEvent::Kind::Resized});
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    // The releases go out before FocusLost, so a reader taking events in order
                    // sees every press end first. If both window events arrive, the second finds
                    // nothing held and adds only another FocusLost.
                    LetGo(out);
                    out.push_back({InputEvent::Kind::FocusLost});
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    out.push_back({InputEvent::Kind::FocusGained});
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    out.push_back({InputEvent::Kind::Exposed});
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

}  // namespace platform
