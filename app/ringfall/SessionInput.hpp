#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "app/ringfall/GameScene.hpp"
#include "app/ringfall/Trace.hpp"
#include "platform/core/Scene.hpp"
#include "platform/widgets/InputRouter.hpp"
#include "platform/widgets/WidgetLayout.hpp"

// Every press of a run, whatever its source, through one InputRouter to the topmost thing on
// screen at the screen size of platform::Screen; the game's finger follows what reached it.
class SessionInput {
  public:
    SessionInput(platform::Scene& scene, const GameScene& game, Trace& trace);

    // The pointer at a point of the screen (pixels, origin at the bottom left).
    void PointerDown(glm::vec2 point);
    void PointerUp(glm::vec2 point);
    // A press without a place: a key, a gamepad button, the script or the bot.
    void Hold(platform::InputRouter::Source source, bool down);
    // A button by its name, tapped at its middle; a covered or hidden one is not clicked.
    void Click(const std::string& name);
    // Lets go of every press, the game's finger with them.
    void ReleaseAll();
    platform::Button* HeldButton() const { return router_.Held(); }

  private:
    platform::WidgetLayout Layout() const;
    void FollowRouter();
    void ClickButton(platform::Button* button);
    // The button scripted input means by a name, or null.
    platform::Button* NamedButton(const std::string& name) const;

    platform::Scene& scene_;
    const GameScene& game_;
    Trace& trace_;
    platform::InputRouter router_;
    bool finger_ = false;
};
