#include "app/ringfall/GameTrace.hpp"

#include "services/DataManager.hpp"

using DBXSync::JsonObject;

GameTrace::GameTrace(Trace& trace, GameEvents& events) : m_trace(trace) {
    m_subscriptions.push_back(events.levelStarted.Listen([this](int level, int rings) {
        m_broken = 0;
        m_rings = rings;
        m_trace.Write("level_start", JsonObject{{"level", level}, {"rings", rings}});
    }));
    m_subscriptions.push_back(events.levelProgress.Listen([this](int broken, int rings) {
        m_broken = broken;
        m_trace.Write("ring_broken", JsonObject{{"killed", broken}, {"rings", rings}});
    }));
    m_subscriptions.push_back(events.wallHit.Listen([this](bool killed) {
        m_trace.Write("wall_hit", JsonObject{{"killed", killed}});
    }));
    m_subscriptions.push_back(events.levelCrashed.Listen([this](bool) {
        m_trace.Write("ball_dead");
        LevelEnd("crashed");
    }));
    m_subscriptions.push_back(
        events.levelContinued.Listen([this] { m_trace.Write("continue"); }));
    m_subscriptions.push_back(events.levelFinished.Listen([this] {
        m_trace.Write("finish");
        LevelEnd("finished");
    }));
    m_subscriptions.push_back(
        events.promoShown.Listen([this](const std::string& type, const std::string& title) {
            m_trace.Write("promo", JsonObject{{"type", type}, {"title", title}});
        }));
    // The ball reports every switch of its look; the trace records changes of the mode.
    m_subscriptions.push_back(events.fireMode.Listen([this](bool on) {
        if (m_fireMode == on) return;
        m_fireMode = on;
        m_trace.Write("fire_mode", JsonObject{{"on", on}});
    }));
}

void GameTrace::LevelEnd(const char* outcome) {
    m_trace.Write("level_end", JsonObject{{"level", DataManager::Level()},
                                          {"outcome", outcome},
                                          {"broken", m_broken},
                                          {"rings", m_rings}});
}
