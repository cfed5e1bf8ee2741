#pragma once

#include <optional>
#include <vector>

#include "app/ringfall/Trace.hpp"
#include "services/GameEvents.hpp"

// Writes the game's events from the scene's hub to the trace, each level's end with the
// level number, its outcome and the rings broken of the rings built.
class GameTrace {
  public:
    GameTrace(Trace& trace, GameEvents& events);

  private:
    void LevelEnd(const char* outcome);

    Trace& trace_;
    std::vector<Subscription> subscriptions_;
    int broken_ = 0;
    int rings_ = 0;
    std::optional<bool> fireMode_;
};
