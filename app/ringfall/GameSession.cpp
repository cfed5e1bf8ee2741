#include "app/ringfall/GameSession.hpp"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "app/ringfall/SyncConfig.hpp"
#include "ball/Ball.hpp"
#include "crosspromo/AdsActionController.hpp"
#include "game/GameManager.hpp"
#include "platform/audio/SoundSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/MainLoop.hpp"
#include "platform/core/Random.hpp"
#include "platform/services/AdActivity.hpp"
#include "platform/ads/AdOverlay.hpp"
#include "platform/ads/RatePopup.hpp"
#include "platform/services/DataFolder.hpp"
#include "platform/services/DesktopUrlOpener.hpp"
#include "platform/services/HeadlessUrlOpener.hpp"
#include "platform/services/Screen.hpp"
#include "platform/services/Vibration.hpp"
#include "services/DataManager.hpp"
#include "ui/UIManager.hpp"

using DBXSync::JsonObject;
using MyMonetization::WaveAds::Core::AdsActionController;

namespace {

std::filesystem::path PreferencesFile(const Options& options) {
    if (!options.dataDir.empty()) platform::SetDataFolder(options.dataDir);
    return platform::DataFolder() / "preferences";
}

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
    settings.desktopCredentials = !options.headless && options.screenshotFile.empty();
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
    : options_(options), preferences_(PreferencesFile(options)), ballRadius_(data.ball.radius) {
    platform::Preferences::SetMain(&preferences_);
    if (!options.traceFile.empty()) trace_ = Trace(options.traceFile);
    trace_.SetClock([this] { return scene_.clock().time(); });
    const std::uint64_t seed = options.seed.value_or(ClockSeed());
    platform::Random::SetSeed(seed);
    if (options.demoStore) demoStore_.emplace(assets / "promo");
    services_.emplace(ServiceSettings(options, demoStore_ ? &*demoStore_ : nullptr, seed));
    const DBXSync::DropboxSyncSettings sync =
        demoStore_ ? demoStore_->SyncSettings() : ReadSyncConfig(options.syncConfigFile);
    InstallObservers();
    if (options.level) DataManager::SetLevel(*options.level);
    platform::AudioDeviceOptions audio;
    // Screenshots are made without sound, on the same clock as headless runs.
    audio.headless = options.headless || !options.screenshotFile.empty();
    scene_.Service<platform::AudioService>().Open(audio);
    scene_.Service<platform::AudioService>().device()->SetStartObserver(
        [this](const platform::AudioStartEvent& event) {
            trace_.Write("sound", JsonObject{{"name", event.source},
                                             {"pitch", static_cast<double>(event.pitch)},
                                             {"delay", event.delay}});
        });
    game_ = GameScene::Assemble(scene_, data, assets, sync);
    if (!options.inputFile.empty()) {
        std::vector<std::string> names;
        for (const auto& [name, button] : game_.buttons) names.push_back(name);
        names.insert(names.end(), std::begin(kOverlayButtons), std::end(kOverlayButtons));
        input_ = ScriptedInput::Load(options.inputFile, names);
    }
    if (options.autoplay) {
        const int reactionFrames = static_cast<int>(
            std::lround(options.reactionMs / 1000.0 / platform::MainLoop::kHeadlessFrameTime));
        bot_.emplace(game_, data.ball.radius, data.ball.orbit, reactionFrames);
    }
}

// A frame of no length runs the start steps, so that the first level is built and showing
// before frame 1 takes any input.
void GameSession::Start() {
    if (started_) return;
    started_ = true;
    scene_.Frame(0);
    // A start step that failed has been logged; without a level there is nothing to play.
    if (!levelStarted_) {
        throw std::runtime_error("level " + std::to_string(DataManager::Level()) +
                                 " could not be started");
    }
    TraceWindows();
}

GameSession::Unhook::~Unhook() {
    platform::AdActivity::SetObserver(nullptr);
    if (session.services_) {
        session.services_->analytics().SetObserver(nullptr);
        session.services_->SetRatePromptObserver(nullptr);
    }
    platform::Vibration::SetObserver(nullptr);
    platform::UrlOpener::SetCurrent(std::make_unique<platform::HeadlessUrlOpener>());
    platform::Preferences::SetMain(nullptr);
}

void GameSession::InstallObservers() {
    preferences_.SetWriteObserver([this](const std::string& key, const std::string& value) {
        trace_.Write("prefs", JsonObject{{"key", key}, {"value", value}});
    });
    platform::Vibration::SetObserver([this] { trace_.Write("vibrate"); });
    // Only a player at a real window gets a browser; other runs report the link.
    if (options_.headless || !options_.screenshotFile.empty()) {
        platform::UrlOpener::SetCurrent(
            std::make_unique<platform::HeadlessUrlOpener>([this](const std::string& url) {
                trace_.Write("open_url", JsonObject{{"url", url}});
            }));
    } else {
        platform::UrlOpener::SetCurrent(std::make_unique<platform::DesktopUrlOpener>());
    }
    platform::AdActivity::SetObserver([this](const platform::AdActivity& activity) {
        trace_.Write("ad", JsonObject{{"format", platform::AdFormatName(activity.format)},
                                      {"network", activity.network},
                                      {"placement", activity.placement},
                                      {"outcome", activity.what}});
    });
    services_->analytics().SetObserver([this](const std::string& name) {
        trace_.Write("analytics", JsonObject{{"name", name}});
    });
    services_->SetRatePromptObserver([this](const std::vector<std::string>& texts) {
        trace_.Write("rate_prompt", JsonObject{{"title", texts.front()}});
    });
    GameEvents& events = scene_.Service<GameEvents>();
    gameTrace_.emplace(trace_, events);
    results_.push_back(events.levelStarted.Listen([this](int, int) { levelStarted_ = true; }));
    results_.push_back(events.levelCrashed.Listen([this](bool) {
        ++played_;
        ++crashed_;
    }));
    results_.push_back(events.levelFinished.Listen([this] {
        ++played_;
        ++finished_;
    }));
    results_.push_back(events.resumeClicked.Listen([this] { SetPaused(false); }));
    results_.push_back(events.quitClicked.Listen([this] { quit_ = true; }));
}

platform::WidgetLayout GameSession::Layout() const {
    return platform::WidgetLayout::Compute(scene_,
                                           {platform::Screen::width(), platform::Screen::height()});
}

void GameSession::Press(bool pressed) {
    trace_.Write(pressed ? "press" : "release");
    game_.game->onClick(pressed);
}

void GameSession::FollowRouter() {
    if (router_.GameHeld() == finger_) return;
    finger_ = !finger_;
    Press(finger_);
}

void GameSession::PointerDown(glm::vec2 point) {
    router_.PointerDown(Layout(), point);
    FollowRouter();
}

void GameSession::PointerUp(glm::vec2 point) {
    platform::Button* clicked = router_.PointerUp(Layout(), point);
    FollowRouter();
    if (clicked) ClickButton(clicked);
}

void GameSession::Hold(platform::InputRouter::Source source, bool down) {
    if (down) {
        router_.HoldDown(source, Layout());
    } else {
        router_.HoldUp(source);
    }
    FollowRouter();
}

// Named buttons show in the trace.
void GameSession::ClickButton(platform::Button* button) {
    for (const auto& [name, handle] : game_.buttons) {
        if (handle.get() == button) {
            trace_.Write("button", JsonObject{{"name", name}});
            break;
        }
    }
    button->Click();
}

platform::Button* GameSession::NamedButton(const std::string& name) const {
    auto buttonOf = [](platform::GameObject* object) {
        return object ? object->GetComponent<platform::Button>() : nullptr;
    };
    if (name == "ad_close") {
        platform::AdOverlay* ad = platform::AdOverlay::Showing();
        return ad ? buttonOf(ad->gameObject().FindChild("Close")) : nullptr;
    }
    if (name == "rate_now" || name == "rate_later") {
        platform::RatePopup* popup = platform::RatePopup::Showing();
        platform::GameObject* card = popup ? popup->gameObject().FindChild("Card") : nullptr;
        return card ? buttonOf(card->FindChild(name == "rate_now" ? "RateNow" : "Later")) : nullptr;
    }
    if (name == "promo_play" || name == "promo_close") {
        // The full-screen view covers everything, so it is the one meant when it shows.
        AdsActionController* view = nullptr;
        for (platform::GameObject* root : scene_.Roots()) {
            for (AdsActionController* shown :
                 root->GetComponentsInChildren<AdsActionController>()) {
                if (!view || shown->AdsType == "Full") view = shown;
            }
        }
        if (!view) return nullptr;
        return (name == "promo_play" ? view->playButton : view->closeButton).get();
    }
    auto it = game_.buttons.find(name);
    return it == game_.buttons.end() ? nullptr : it->second.get();
}

// A script's click is a tap where the player would tap, so that what covers the button
// takes it, as it would take the player's.
void GameSession::Click(const std::string& name) {
    trace_.Write("button", JsonObject{{"name", name}});
    platform::Button* button = NamedButton(name);
    const platform::WidgetLayout layout = Layout();
    const platform::WidgetLayout::Entry* entry =
        button ? layout.Find(&button->gameObject()) : nullptr;
    if (!entry || !button->interactable) {
        platform::Log::Warning("the button " + name + " is not showing");
    } else if (platform::InputRouter::Tap(layout, entry->rect.Centre()) != button) {
        platform::Log::Warning("the button " + name + " is covered");
    } else {
        button->Click();
    }
}

void GameSession::SetPaused(bool paused) {
    if (paused == scene_.paused()) return;
    // The finger goes first: a hold does not go on through the pause.
    router_.ReleaseAll();
    FollowRouter();
    game_.ui->ShowPause(paused);
    scene_.SetPaused(paused);
    trace_.Write("pause", JsonObject{{"on", paused}});
}

void GameSession::BeforeFrame() {
    Start();
    ++frame_;
    trace_.SetFrame(frame_);
    services_->BeforeFrame();
    for (const auto& command : input_.At(frame_)) {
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
    if (bot_ && !Paused()) {
        AutoPlayer::Decision decision = bot_->Step();
        if (decision.press) Hold(platform::InputRouter::Source::Script, *decision.press);
        if (decision.click) Click(*decision.click);
    }
}

void GameSession::TraceWindows() {
    UIManager* ui = game_.ui;
    auto report = [&](bool& shown, bool visible, const char* screen, JsonObject extra) {
        if (visible == shown) return;
        shown = visible;
        JsonObject fields{{"screen", screen}, {"visible", visible}};
        for (const auto& [key, value] : extra) fields.Set(key, value);
        trace_.Write("show", fields);
    };
    report(shownMenu_, ui->m_mainMenu->IsVisible(), "main_menu", {});
    const bool offered =
        ui->m_wndGameOver->continueBtn && ui->m_wndGameOver->continueBtn->activeSelf();
    report(shownOver_, ui->m_wndGameOver->IsVisible(), "game_over",
           JsonObject{{"continue_offered", offered}});
    const std::string text =
        ui->m_wndGameWin->txtComplete ? ui->m_wndGameWin->txtComplete->text : "";
    report(shownWin_, ui->m_wndGameWin->IsVisible(), "win", JsonObject{{"text", text}});
}

bool GameSession::AfterFrame() {
    TraceWindows();
    if (quit_) return false;
    if (options_.levels && played_ >= *options_.levels) return false;
    return true;
}

void GameSession::Run(const std::atomic<bool>& stop) {
    Start();
    platform::MainLoop loop(scene_);
    loop.SetBeforeFrame([this] { BeforeFrame(); });
    loop.SetAfterFrame([this] { return AfterFrame(); });
    long frames = 0;
    if (options_.headless || options_.frames) {
        frames = loop.RunFixed(options_.frames.value_or(LONG_MAX),
                               platform::MainLoop::kHeadlessFrameTime, stop);
    } else {
        frames = loop.RunPaced(stop);
    }
    PrintSummary(frames);
}

void GameSession::PrintSummary(long frames) const {
    std::printf("{\"played\":%ld,\"finished\":%ld,\"crashed\":%ld,\"frames\":%ld}\n", played_,
                finished_, crashed_, frames);
    std::fflush(stdout);
}
