#pragma once

#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/SceneService.hpp"
#include "services/Event.hpp"

namespace platform {
class Scene;
}

// The scene's event hub. The ball, the road and the screens report what happened here
// instead of calling the level controller; the controller, the trace and tests listen.
// The controller announces the outcomes it decides on the same hub. A plain record of its
// events, like the game's other records its fields have bare names.
struct GameEvents : platform::SceneService {
    explicit GameEvents(platform::Scene& /*scene*/) {}

    // The hub of the scene the component lives in.
    static GameEvents& Of(const platform::Component& component);

    // Reported by the ball, the road and the screens.
    Event<> ringBroken;
    Event<bool> wallHit;  // true when the hit kills the ball
    Event<> ballCrashed;
    Event<bool> fireMode;  // entered (true) or left
    Event<> finishReached;
    Event<> playClicked;
    Event<> retryClicked;
    Event<> nextClicked;
    Event<> continueClicked;
    Event<> resumeClicked;  // on the pause card
    Event<> quitClicked;
    // A promotion view started showing a game: its type ("Full" or "Small") and the title.
    Event<std::string, std::string> promoShown;

    // Announced by the level controller.
    Event<int, int> levelStarted;   // level, rings
    Event<int, int> levelProgress;  // rings broken, rings
    Event<bool> levelCrashed;       // whether a continue may be offered
    Event<> levelContinued;
    Event<> levelFinished;
};
