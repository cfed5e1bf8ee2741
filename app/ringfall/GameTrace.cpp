/*
 * Turns game events into trace entries and keeps the ring counts that the closing entry of a level
 * needs. The counts come from the start and progress events, so LevelEnd relies on those having
 * been heard first.
 */
#include "app/ringfall/GameTrace.hpp"

#include "services/DataManager.hpp"

using platform::Json;

GameTrace::GameTrace(Trace& trace, GameEvents& events) : trace_(trace) {
    subscriptions_.push_back(events.levelStarted.Listen([this](int level, int rings) {
        // Reset only here: after a crash and a continue the count carries on, so one level can
        // write two level_end entries, first crashed, then finished.
        broken_ = 0;
        rings_ = rings;
        trace_.Write("level_start", Json{{"level", level}, {"rings", rings}});
    }));
    subscriptions_.push_back(events.levelProgress.Listen([this](int broken, int rings) {
        broken_ = broken;
        trace_.Write("ring_broken", Json{{"killed", broken}, {"rings", rings}});
    }));
    subscriptions_.push_back(events.wallHit.Listen([this](bool killed) {
        trace_.Write("wall_hit", Json{{"killed", killed}});
    }));
    subscriptions_.push_back(events.levelCrashed.Listen([this](bool) {
        trace_.Write("ball_dead");
        LevelEnd("crashed");
    }));
    subscriptions_.push_back(events.levelContinued.Listen([this] { trace_.Write("continue"); }));
    subscriptions_.push_back(events.levelFinished.Listen([this] {
        trace_.Write("finish");
        LevelEnd("finished");
    }));
    subscriptions_.push_back(
        events.promoShown.Listen([this](const std::string& type, const std::string& title) {
            trace_.Write("promo", Json{{"type", type}, {"title", title}});
        }));
    // The ball reports every switch of its look; the trace records changes of the mode.
    subscriptions_.push_back(events.fireMode.Listen([this](bool on) {
        // The empty optional equals neither value, so the first report is always written, even an
        // off. After that on, on, off gives two entries.
        if (fireMode_ == on) return;
        fireMode_ = on;
        trace_.Write("fire_mode", Json{{"on", on}});
    }));
}

void GameTrace::LevelEnd(const char* outcome) {
    // The level number is read now, not kept from the start, so it must still be the ended level's
    // when the event fires.
    trace_.Write("level_end", Json{{"level", DataManager::Level()},
                                         {"outcome", outcome},
                                         {"broken", broken_},
                                         {"rings", rings_}});
}
