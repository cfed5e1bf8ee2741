/*
 * Drains SDL's queue and turns each event into input events appended to the caller's list. Mouse
 * buttons and fingers both go through Pointer, which keeps the set of ids held down and reports
 * only the change from none to some and back. That set and the space-bar flag last between polls,
 * so a press and its release may arrive in different frames.
 */
#include "platform/window/InputEvents.hpp"

namespace platform {
namespace {

// Touches report a position as a fraction of the window; mice in window coordinates.
glm::vec2 FromWindow(const Window& window, float x, float y) {
    // Scales to pixels and flips y, since SDL counts from the top: in a 540 x 960 window with a
    // 1080 x 1920 framebuffer, (100, 60) becomes (200, 1800).
    const glm::vec2 size(window.Size());
    const glm::vec2 drawable(window.DrawableSize());
    // A window without area would otherwise divide by zero.
    if (size.x <= 0 || size.y <= 0) return {0, 0};
    return {x * drawable.x / size.x, drawable.y - y * drawable.y / size.y};
}

glm::vec2 FromFraction(const Window& window, float x, float y) {
    const glm::vec2 drawable(window.DrawableSize());
    return {x * drawable.x, drawable.y - y * drawable.y};
}

// Finger ids share the set with mouse buttons; keep them apart.
constexpr long long kFingerBase = 1LL << 40;

}  // namespace

std::vector<InputEvent> InputEvents::Poll(const Window& window) {
    std::vector<InputEvent> out;
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(event, window, out);
    return out;
}

void InputEvents::Pointer(bool down, long long id, glm::vec2 position,
                          std::vector<InputEvent>& out) {
    if (down) {
        // Read before the insert, which makes the set non-empty. A second down for an id already
        // held inserts nothing and reports nothing.
        const bool first = held_.empty();
        if (held_.insert(id).second && first) {
            out.push_back({InputEvent::Kind::PointerDown, position});
        }
    } else if (held_.erase(id) > 0 && held_.empty()) {
        // With two buttons held, releasing one is silent and releasing the other reports the up. A
        // release that arrives after a focus loss has cleared the set erases nothing and is
        // ignored.
        out.push_back({InputEvent::Kind::PointerUp, position});
    }
}

void InputEvents::Translate(const SDL_Event& event, const Window& window,
                            std::vector<InputEvent>& out) {
    switch (event.type) {
        case SDL_QUIT:
            out.push_back({InputEvent::Kind::Quit});
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_ESCAPE) {
                out.push_back({InputEvent::Kind::Quit});
            } else if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
                out.push_back({InputEvent::Kind::ToggleFullscreen});
            } else if (event.key.keysym.sym == SDLK_SPACE && !keyHeld_) {
                // The flag swallows auto-repeat, which SDL sends as further key-downs while the
                // bar is held.
                keyHeld_ = true;
                out.push_back({InputEvent::Kind::KeyDown});
            }
            break;
        case SDL_KEYUP:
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
            Pointer(event.type == SDL_FINGERDOWN,
                    kFingerBase + static_cast<long long>(event.tfinger.fingerId),
                    FromFraction(window, event.tfinger.x, event.tfinger.y), out);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                out.push_back({InputEvent::Kind::Resized});
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // A release outside the window never arrives; let go of everything.
                if (!held_.empty()) {
                    held_.clear();
                    // This position lies outside the framebuffer, so the press ends away from the
                    // visible widgets.
                    out.push_back({InputEvent::Kind::PointerUp, {-1, -1}});
                }
                if (keyHeld_) {
                    keyHeld_ = false;
                    out.push_back({InputEvent::Kind::KeyUp});
                }
            }
            break;
        default:
            break;
    }
}

}  // namespace platform
