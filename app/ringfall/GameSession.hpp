#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/ringfall/AutoPlayer.hpp"
#include "app/ringfall/DemoStore.hpp"
#include "app/ringfall/GameScene.hpp"
#include "app/ringfall/GameServices.hpp"
#include "app/ringfall/LevelData.hpp"
#include "app/ringfall/MainPreferences.hpp"
#include "app/ringfall/Options.hpp"
#include "app/ringfall/RunSummary.hpp"
#include "app/ringfall/ScriptedInput.hpp"
#include "app/ringfall/SessionInput.hpp"
#include "app/ringfall/SessionTrace.hpp"
#include "platform/core/Scene.hpp"
#include "platform/services/Preferences.hpp"
#include "platform/widgets/InputRouter.hpp"

// One run of the game: its preferences, services and scene, with the trace, the input, the
// count of level results, the script and the bot each in a part of its own; the session runs
// the frames and the pause. Construction throws when the first level cannot be started.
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
    void PointerDown(glm::vec2 point) { input_->PointerDown(point); }
    void PointerUp(glm::vec2 point) { input_->PointerUp(point); }
    // A press without a place: a key, a gamepad button, the script or the bot.
    void Hold(platform::InputRouter::Source source, bool down) { input_->Hold(source, down); }
    // A button by its name, tapped at its middle; a covered or hidden one is not clicked.
    void Click(const std::string& name) { input_->Click(name); }
    platform::Button* HeldButton() const { return input_->HeldButton(); }

    // While paused the scene stands still under the pause card; the game's finger is let go.
    void SetPaused(bool paused);
    bool Paused() const { return scene_.paused(); }
    // Escape or a controller's start button.
    void TogglePause() { SetPaused(!Paused()); }
    // The window went to the background: the game pauses and waits for RESUME.
    void FocusLost() { SetPaused(true); }

    void PrintSummary(long frames) const { summary_->Print(frames); }
    platform::Scene& scene() { return scene_; }
    const GameScene& game() const { return game_; }

  private:
    void Step(const ScriptedInput::Command& command);

    Options options_;
    platform::Preferences preferences_;
    std::optional<DemoStore> demoStore_;
    std::optional<GameServices> services_;
    platform::Scene scene_;
    GameScene game_;
    // Taken off before the scene goes: the last members, so that they go first, also when
    // the constructor throws.
    std::optional<SessionTrace> trace_;
    std::optional<RunSummary> summary_;
    std::optional<SessionInput> input_;
    std::vector<Subscription> clicks_;
    ScriptedInput script_;
    std::optional<AutoPlayer> bot_;
    bool quit_ = false;
    bool started_ = false;
    long frame_ = 0;
    MainPreferences main_{preferences_};
};
