#pragma once

#include <vector>

#include "services/GameEvents.hpp"

// The count of level results a run ends with, from the scene's hub, and its summary line.
class RunSummary {
  public:
    explicit RunSummary(GameEvents& events);

    bool LevelStarted() const { return levelStarted_; }
    long Played() const { return played_; }
    // One JSON line on the standard output: levels played, finished and crashed, and frames.
    void Print(long frames) const;

  private:
    std::vector<Subscription> subscriptions_;
    bool levelStarted_ = false;
    long played_ = 0;
    long finished_ = 0;
    long crashed_ = 0;
};
