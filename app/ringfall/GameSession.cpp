/*
 * Builds a playable session from the options and drives it frame by frame. The constructor sets up
 * the seed, services, sound and listeners before it assembles the scene, so that they are in place
 * when the first level starts. Each frame passes through BeforeFrame, which serves the services,
 * the script and the bot in that order, then the scene's own frame, then AfterFrame, which says
 * whether to go on. Run drives these steps with a main loop; a front end can call them itself.
 */
#include "app/ringfall/GameSession.hpp"

#include <chrono>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "app/ringfall/SyncConfig.hpp"
#include "platform/audio/SoundSource.hpp"
#include "platform/core/MainLoop.hpp"
#include "platform/core/Random.hpp"
#include "platform/services/DataFolder.hpp"
#include "services/DataManager.hpp"
#include "ui/UIManager.hpp"

namespace {

// Also points the platform at the data folder the options give. This runs in the member
// initialiser, so ServiceSettings later reads the same folder from platform::DataFolder().
std::filesystem::path PreferencesFile(const Options& options) {
    if (!options.dataDir.empty()) platform::SetDataFolder(options.dataDir);
    return platform::DataFolder() / "preferences";
}

// Ticks of the steady clock, so that runs without a given seed differ.
std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Buttons of what the platform shows over the game and of the promotion views, for scripted
// input.
const char* const kOverlayButtons[] = {"ad_close", "rate_now", "rate_later", "promo_play",
                                       "promo_close"};

GameServices::Settings ServiceSettings(const Options& options, const DemoStore* demo,
                                       std::uint64_t seed) {
    GameServices::Settings settings;
    settings.dataFolder = platform::DataFolder();
    // A screenshot run counts as headless here and does not ask for the desktop's store.
    settings.desktopCredentials = !options.headless && options.screenshotFile.empty();
    // The demo store's file wins over the one the options name; with neither, the path stays empty
    // and the default applies.
    settings.remoteSettingsFile =
        demo ? demo->RemoteSettingsFile() : std::filesystem::path(options.remoteSettingsFile);
    if (demo) settings.credentialsFile = demo->CredentialsFile();
    if (!options.adNetworksFile.empty()) {
        settings.adNetworks = platform::AdNetworksSettings::Read(options.adNetworksFile);
    }
    // The networks draw from the game's seed, so that a run replays with its ads.
    settings.seed = seed;
    return settings;
}

}  // namespace

GameSession::GameSession(const Options& options, const LevelData& data,
                         const std::filesystem::path& assets)
    : options_(options), preferences_(PreferencesFile(options)) {
    const std::uint64_t seed = options.seed.value_or(ClockSeed());
    // Seeded before the services and the scene are made, so that nothing they draw precedes it.
    platform::Random::SetSeed(seed);
    if (options.demoStore) demoStore_.emplace(assets / "promo");
    services_.emplace(ServiceSettings(options, demoStore_ ? &*demoStore_ : nullptr, seed));
    const DBXSync::DropboxSyncSettings sync =
        demoStore_ ? demoStore_->SyncSettings() : ReadSyncConfig(options.syncConfigFile);
    platform::AudioDeviceOptions audio;
    // Screenshots are made without sound, on the same clock as headless runs.
    audio.headless = options.headless || !options.screenshotFile.empty();
    scene_.Service<platform::AudioService>().Open(audio);
    // These three are handed game_ while it is still empty; Assemble below fills the same object
    // in place. The summary has to be listening before Start, which asks it whether a level began.
    trace_.emplace(options, preferences_, *services_, scene_, game_);
    summary_.emplace(scene_.Service<GameEvents>());
    input_.emplace(scene_, game_, trace_->trace());
    GameEvents& events = scene_.Service<GameEvents>();
    clicks_.push_back(events.resumeClicked.Listen([this] { SetPaused(false); }));
    clicks_.push_back(events.quitClicked.Listen([this] { quit_ = true; }));
    // Has to precede Assemble and the start steps, which then find the chosen level.
    if (options.level) DataManager::SetLevel(*options.level);
    game_ = GameScene::Assemble(scene_, data, assets, sync);
    if (!options.inputFile.empty()) {
        std::vector<std::string> names;
        // The button map is filled by Assemble, so the script can be loaded only after it. The
        // overlay buttons are not in that map and are added by hand.
        for (const auto& [name, button] : game_.buttons) names.push_back(name);
        names.insert(names.end(), std::begin(kOverlayButtons), std::end(kOverlayButtons));
        script_ = ScriptedInput::Load(options.inputFile, names);
    }
    if (options.autoplay) {
        // Milliseconds become whole frames, rounded to the nearest: at 1/60 s a frame, 200 ms
        // gives 12 and 90 ms (5.4) gives 5.
        const int reactionFrames = static_cast<int>(
            std::lround(options.reactionMs / 1000.0 / platform::MainLoop::kHeadlessFrameTime));
        bot_.emplace(game_, data.ball.radius, data.ball.orbit, reactionFrames);
    }
}

// A frame of no length runs the start steps, so that the first level is built and showing
// before frame 1 takes any input.
void GameSession::Start() {
    if (started_) return;
    // Set before the frame runs, so a start that throws is not tried again by a later call.
    started_ = true;
    scene_.Frame(0);
    // A start step that failed has been logged; without a level there is nothing to play.
    if (!summary_->LevelStarted()) {
        throw std::runtime_error("level " + std::to_string(DataManager::Level()) +
                                 " could not be started");
    }
    trace_->WindowsChanged();
}

void GameSession::SetPaused(bool paused) {
    // Asking for the present state does nothing: losing the focus while already paused writes no
    // second trace entry.
    if (paused == scene_.paused()) return;
    // The finger goes first: a hold does not go on through the pause.
    input_->ReleaseAll();
    game_.ui->ShowPause(paused);
    scene_.SetPaused(paused);
    trace_->trace().Write("pause", platform::Json{{"on", paused}});
}

void GameSession::Step(const ScriptedInput::Command& command) {
    using Kind = ScriptedInput::Command::Kind;
    switch (command.kind) {
        case Kind::Press:
        case Kind::Release:
            Hold(platform::InputRouter::Source::Script, command.kind == Kind::Press);
            break;
        case Kind::Click:
            Click(command.button);
            break;
        case Kind::Pause:
            TogglePause();
            break;
        case Kind::FocusLost:
            FocusLost();
            break;
        case Kind::FocusGained:
            // The pause card stays until RESUME: the player decides when to go on.
            break;
    }
}

void GameSession::BeforeFrame() {
    Start();
    // Counted after Start, so the start steps belong to frame 0 and scripts begin at frame 1. A
    // front end that calls this while paused keeps the count going, which lets a script resume the
    // game.
    ++frame_;
    trace_->trace().SetFrame(frame_);
    services_->BeforeFrame();
    for (const auto& command : script_.At(frame_)) Step(command);
    // Checked after the script's commands, so a pause scripted for this frame already silences the
    // bot.
    if (bot_ && !Paused()) {
        AutoPlayer::Decision decision = bot_->Step();
        // An unset press leaves the finger as it is; a set one may be false, which lifts it.
        if (decision.press) Hold(platform::InputRouter::Source::Script, *decision.press);
        if (decision.click) Click(*decision.click);
    }
}

bool GameSession::AfterFrame() {
    // Comes before both exits, so that window changes of the last frame are traced too.
    trace_->WindowsChanged();
    if (quit_) return false;
    if (options_.levels && summary_->Played() >= *options_.levels) return false;
    return true;
}

void GameSession::Run(const std::atomic<bool>& stop) {
    Start();
    platform::MainLoop loop(scene_);
    loop.SetBeforeFrame([this] { BeforeFrame(); });
    loop.SetAfterFrame([this] { return AfterFrame(); });
    long frames = 0;
    // A frame limit alone also selects fixed steps, even with sound on; without a limit, LONG_MAX
    // leaves the end to AfterFrame or stop.
    if (options_.headless || options_.frames) {
        frames = loop.RunFixed(options_.frames.value_or(LONG_MAX),
                               platform::MainLoop::kHeadlessFrameTime, stop);
    } else {
        frames = loop.RunPaced(stop);
    }
    PrintSummary(frames);
}
