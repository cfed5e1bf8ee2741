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
#include "platform/widgets/InputRouter.hpp"
#include "platform/widgets/WidgetLayout.hpp"

// One run of the game: the preferences, the scene, the input (scripted, the bot, a window's,
// or none), the pause, the trace and the count of level results. Every input goes through
// one InputRouter to the topmost thing on screen, at the screen size of platform::Screen.
// Construction throws when the first level cannot be started.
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
    // frame; the trace after it, false once the level limit is reached or QUIT was pressed.
    void BeforeFrame();
    bool AfterFrame();

    // The pointer at a point of the screen (pixels, origin at the bottom left).
    void PointerDown(glm::vec2 point);
    void PointerUp(glm::vec2 point);
    // A press without a place: a key, a gamepad button, the script or the bot.
    void Hold(platform::InputRouter::Source source, bool down);
    // A button by its name, tapped at its middle; a covered or hidden one is not clicked.
    void Click(const std::string& name);
    platform::Button* HeldButton() const { return router_.Held(); }

    // While paused the scene stands still under the pause card; the game's finger is let go.
    void SetPaused(bool paused);
    bool Paused() const { return scene_.paused(); }
    // Escape or a controller's start button.
    void TogglePause() { SetPaused(!Paused()); }
    // The window went to the background: the game pauses and waits for RESUME.
    void FocusLost() { SetPaused(true); }

    void PrintSummary(long frames) const;
    platform::Scene& scene() { return scene_; }
    const GameScene& game() const { return game_; }

  private:
    platform::WidgetLayout Layout() const;
    // The game's finger follows the router: down while a press that reached the game is.
    void FollowRouter();
    void Press(bool pressed);
    void ClickButton(platform::Button* button);
    // The button scripted input means by a name, or null.
    platform::Button* NamedButton(const std::string& name) const;
    void InstallObservers();
    void TraceWindows();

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
    platform::InputRouter router_;
    bool finger_ = false;
    bool quit_ = false;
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
