#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/ringfall/AutoPlayer.hpp"
#include "app/ringfall/DemoStore.hpp"
#include "app/ringfall/GameScene.hpp"
#include "app/ringfall/GameServices.hpp"
#include "app/ringfall/GameTrace.hpp"
#include "app/ringfall/LevelData.hpp"
#include "app/ringfall/Options.hpp"
#include "app/ringfall/ScriptedInput.hpp"
#include "app/ringfall/Trace.hpp"
#include "platform/core/Scene.hpp"
#include "platform/services/Preferences.hpp"

// One run of the game: the preferences, the scene, the input (scripted, the bot, or none),
// the trace and the count of level results. Construction throws when the first level
// cannot be started.
class GameSession {
  public:
    GameSession(const Options& options, const LevelData& data, const std::filesystem::path& assets);

    // Runs until the frame or level limit, or until stop; prints the summary line.
    void Run(const std::atomic<bool>& stop);

    // Runs the scene's start steps (a frame of no length), once, so that the first level is
    // built and showing before frame 1 takes any input. The first frame starts the scene if
    // nobody did; a listener added to the scene's hub before then hears the first level start.
    void Start();
    // For a front end that runs the frames itself: the scripted input and the bot before a
    // frame; the trace after it, false once the level limit is reached.
    void BeforeFrame();
    bool AfterFrame();
    // The finger on the game screen, and a button by its name, as the trace records them.
    void Press(bool pressed);
    void Click(const std::string& name);
    void PrintSummary(long frames) const;
    platform::Scene& scene() { return scene_; }
    const GameScene& game() const { return game_; }

  private:
    void InstallObservers();
    void TraceWindows();
    // The full-screen ad's close button and the rate popup's buttons; false when the
    // name is none of them.
    bool ClickOverlay(const std::string& name);

    // The promotion views' buttons for scripted input; false when the name is none of them.
    bool ClickPromotion(const std::string& name);

    Options options_;
    platform::Preferences preferences_;
    std::optional<DemoStore> demoStore_;
    std::optional<GameServices> services_;
    platform::Scene scene_;
    GameScene game_;
    float ballRadius_;
    Trace trace_;
    std::optional<GameTrace> gameTrace_;
    std::vector<Subscription> results_;
    ScriptedInput input_;
    std::optional<AutoPlayer> bot_;
    bool started_ = false;
    long frame_ = 0;
    long played_ = 0;
    long finished_ = 0;
    long crashed_ = 0;
    bool levelStarted_ = false;
    bool shownMenu_ = false, shownOver_ = false, shownWin_ = false;
    // Unhooks the platform's observers and preferences from this session before the scene
    // goes, so that what the scene reports on its way out is not traced. The last member, so
    // it runs first, also when the constructor throws.
    struct Unhook {
        explicit Unhook(GameSession& owner) : session(owner) {}
        Unhook(const Unhook&) = delete;
        Unhook& operator=(const Unhook&) = delete;
        ~Unhook();
        GameSession& session;
    } unhook_{*this};
};
