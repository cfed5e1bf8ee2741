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

    Trace& m_trace;
    std::vector<Subscription> m_subscriptions;
    int m_broken = 0;
    int m_rings = 0;
    std::optional<bool> m_fireMode;
};
