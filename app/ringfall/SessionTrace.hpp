#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "app/ringfall/GameScene.hpp"
#include "app/ringfall/GameServices.hpp"
#include "app/ringfall/GameTrace.hpp"
#include "app/ringfall/Options.hpp"
#include "app/ringfall/Trace.hpp"
#include "platform/core/Scene.hpp"
#include "platform/services/Preferences.hpp"

// Everything a run writes to its trace: listeners on the scene's hub, on the services and on
// the platform's own reports (sounds, vibration, ads, links, preferences), and the windows as
// they show and hide. All of them are installed here and taken off when this goes, before the
// scene does, so that what the scene reports on its way out is not traced.
class SessionTrace {
  public:
    // `game` is read from the first WindowsChanged on, once the scene is assembled.
    SessionTrace(const Options& options, platform::Preferences& preferences,
                 GameServices& services, platform::Scene& scene, const GameScene& game);
    ~SessionTrace();
    SessionTrace(const SessionTrace&) = delete;
    SessionTrace& operator=(const SessionTrace&) = delete;

    Trace& trace() { return trace_; }
    // Writes the windows whose visibility changed since the last call.
    void WindowsChanged();

  private:
    void Install(const Options& options, platform::Preferences& preferences,
                 GameServices& services, platform::Scene& scene);

    Trace trace_;
    const GameScene& game_;
    std::optional<GameTrace> events_;
    std::vector<std::function<void()>> removals_;
    bool shownMenu_ = false, shownOver_ = false, shownWin_ = false;
};
