/*
 * Feeds hand-made SDL events to InputEvents and compares the game events that come out. The
 * translator remembers which buttons, fingers, keys and controllers are down, so the result
 * depends on the order of the events as well as on each one. The fixture's static helpers build
 * the SDL events, and one hidden window, shared by the tests, gives the size used for positions.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/InputEvents.hpp"
#include "platform/window/Window.hpp"

namespace {

using platform::InputEvent;
using Kind = platform::InputEvent::Kind;

// The window is made once for the suite, while gtest builds a new fixture, and so a new input_,
// for each test.
class InputEventsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        platform::WindowOptions options;
        options.hidden = true;
        options.samples = 0;
        window_ = new platform::Window(options);
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }

    // The returned list holds the events of this call alone, but input_ keeps what is held from
    // one call to the next.
    std::vector<InputEvent> Feed(const std::vector<SDL_Event>& events) {
        std::vector<InputEvent> out;
        for (const SDL_Event& event : events) input_.Translate(event, *window_, out);
        return out;
    }
    // The event starts zeroed, so fields not set here read as 0. Passing SDL_TOUCH_MOUSEID as
    // which marks a mouse event that SDL made from a touch.
    static SDL_Event Mouse(bool down, Uint8 button, int x, int y, Uint32 which = 0) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.which = which;
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
        return event;
    }
    // SDL gives touch positions as fractions of the window from 0 to 1, not as pixels.
    static SDL_Event Finger(bool down, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        return event;
    }
    // With repeat set, this is the key-down that SDL sends again while a key stays held.
    static SDL_Event Key(bool down, SDL_Keycode key, bool repeat = false) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = key;
        event.key.repeat = repeat ? 1 : 0;
        return event;
    }
    static SDL_Event Pad(bool down, SDL_JoystickID which, Uint8 button) {
        SDL_Event event{};
        event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        event.cbutton.which = which;
        event.cbutton.button = button;
        return event;
    }
    // In a removal event which is the instance id, the same number that button events carry, so it
    // can be matched to a held button.
    static SDL_Event Unplugged(SDL_JoystickID which) {
        SDL_Event event{};
        event.type = SDL_CONTROLLERDEVICEREMOVED;
        event.cdevice.which = which;
        return event;
    }
    static SDL_Event Focus(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        return event;
    }

    static platform::Window* window_;
    platform::InputEvents input_;
};

platform::Window* InputEventsTest::window_ = nullptr;

TEST_F(InputEventsTest, ButtonsAndTouchesHeldTogetherAreOnePointerInFramebufferPixels) {
    // The expected positions below are worked out for this size.
    ASSERT_EQ(window_->DrawableSize(), glm::ivec2(540, 960));
    // Three presses overlap: the first gives the one down and the last release the one up, at its
    // own place. SDL counts y from the top, so y 20 becomes 960 - 20 = 940 and y 60 becomes 900.
    auto events = Feed({Mouse(true, SDL_BUTTON_LEFT, 10, 20), Mouse(true, SDL_BUTTON_RIGHT, 10, 20),
                        Finger(true, 7, 0.5f, 0.25f), Mouse(false, SDL_BUTTON_LEFT, 30, 40),
                        Finger(false, 7, 0.5f, 0.25f), Mouse(false, SDL_BUTTON_RIGHT, 50, 60)});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::PointerDown);
    EXPECT_EQ(events[0].position, glm::vec2(10, 940)) << "origin at the bottom left";
    EXPECT_EQ(events[1].kind, Kind::PointerUp);
    EXPECT_EQ(events[1].position, glm::vec2(50, 900));

    // The finger at (0.5, 0.25) is at 270 across and 240 down, so y is 960 - 240 = 720. Were the
    // copied release to count, the pointer could go up before the finger does.
    events = Feed(
        {Finger(true, 3, 0.5f, 0.25f), Mouse(true, SDL_BUTTON_LEFT, 1, 1, SDL_TOUCH_MOUSEID),
         Mouse(false, SDL_BUTTON_LEFT, 1, 1, SDL_TOUCH_MOUSEID), Finger(false, 3, 0.25f, 0.5f)});
    ASSERT_EQ(events.size(), 2u) << "the mouse copies of a touch do not count";
    EXPECT_EQ(events[0].position, glm::vec2(270, 720));
    EXPECT_EQ(events[1].kind, Kind::PointerUp);
    EXPECT_EQ(events[1].position, glm::vec2(135, 480));

    EXPECT_TRUE(Feed({Mouse(false, SDL_BUTTON_LEFT, 1, 1)}).empty()) << "a release never pressed";
}

TEST_F(InputEventsTest, SpaceAndTheSouthButtonAreFingersEscapeAndStartPauseLosingFocusLetsGo) {
    struct Case {
        std::vector<SDL_Event> events;
        std::vector<Kind> expected;
    };
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Holds are let go before FocusLost is reported, and the real releases that arrive afterwards
    // add nothing. Two controllers holding the same button count as one hold, which ends when the
    // second lets go. Key repeats, keys without a meaning and releases without a press give no
    // events.
    const Case cases[] = {
        {{Key(true, SDLK_SPACE), Key(true, SDLK_SPACE, true), Key(false, SDLK_SPACE)},
         {Kind::KeyDown, Kind::KeyUp}},
        {{Key(true, SDLK_ESCAPE), Key(true, SDLK_ESCAPE, true)}, {Kind::Pause}},
        {{quit}, {Kind::Quit}},
        {{Key(true, SDLK_F11), Key(true, SDLK_F11, true)}, {Kind::ToggleFullscreen}},
        {{Key(true, SDLK_a), Key(false, SDLK_SPACE)}, {}},
        {{Mouse(true, SDL_BUTTON_LEFT, 5, 5), Key(true, SDLK_SPACE),
          Focus(SDL_WINDOWEVENT_FOCUS_LOST), Mouse(false, SDL_BUTTON_LEFT, 5, 5),
          Key(false, SDLK_SPACE)},
         {Kind::PointerDown, Kind::KeyDown, Kind::PointerUp, Kind::KeyUp, Kind::FocusLost}},
        {{Pad(true, 1, SDL_CONTROLLER_BUTTON_A), Pad(true, 2, SDL_CONTROLLER_BUTTON_A),
          Pad(false, 1, SDL_CONTROLLER_BUTTON_A), Pad(false, 2, SDL_CONTROLLER_BUTTON_A),
          Pad(true, 1, SDL_CONTROLLER_BUTTON_B), Pad(true, 1, SDL_CONTROLLER_BUTTON_START),
          Pad(false, 1, SDL_CONTROLLER_BUTTON_START)},
         {Kind::GamepadDown, Kind::GamepadUp, Kind::Pause}},
        // An unplugged controller lets go of its button; a minimised window, of everything.
        {{Pad(true, 3, SDL_CONTROLLER_BUTTON_A), Unplugged(3), Unplugged(3)},
         {Kind::GamepadDown, Kind::GamepadUp}},
        {{Pad(true, 3, SDL_CONTROLLER_BUTTON_A), Focus(SDL_WINDOWEVENT_MINIMIZED),
          Focus(SDL_WINDOWEVENT_FOCUS_GAINED), Focus(SDL_WINDOWEVENT_EXPOSED)},
         {Kind::GamepadDown, Kind::GamepadUp, Kind::FocusLost, Kind::FocusGained, Kind::Exposed}},
        {{Focus(SDL_WINDOWEVENT_SIZE_CHANGED)}, {Kind::Resized}},
    };
    for (const Case& c : cases) {
        // A new translator for each case: some cases end with keys still down, which would
        // otherwise leak into the next.
        platform::InputEvents fresh;
        std::vector<InputEvent> out;
        for (const SDL_Event& event : c.events) fresh.Translate(event, *window_, out);
        // Just the kinds are compared here, in order; positions are covered by the test above.
        std::vector<Kind> kinds;
        for (const InputEvent& event : out) kinds.push_back(event.kind);
        EXPECT_EQ(kinds, c.expected);
    }
}

}  // namespace
