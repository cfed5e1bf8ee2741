/*
 * Counts level results by listening to the hub: a crash or a finish each adds one to the played
 * count as well as to its own, so a level that was started but not ended is not in the totals.
 */
#include "app/ringfall/RunSummary.hpp"

#include <cstdio>

RunSummary::RunSummary(GameEvents& events) {
    subscriptions_.push_back(
        events.levelStarted.Listen([this](int, int) { levelStarted_ = true; }));
    subscriptions_.push_back(events.levelCrashed.Listen([this](bool) {
        ++played_;
        ++crashed_;
    }));
    subscriptions_.push_back(events.levelFinished.Listen([this] {
        ++played_;
        ++finished_;
    }));
}

void RunSummary::Print(long frames) const {
    std::printf("{\"played\":%ld,\"finished\":%ld,\"crashed\":%ld,\"frames\":%ld}\n", played_,
                finished_, crashed_, frames);
    std::fflush(stdout);
}
