#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/ringfall/GameScene.hpp"
#include "app/ringfall/GameServices.hpp"
#include "app/ringfall/LevelData.hpp"
#include "ball/Ball.hpp"
#include "ball/BallMover.hpp"
#include "ball/FireBall.hpp"
#include "game/GameManager.hpp"
#include "level/Figure.hpp"
#include "level/FigurePart.hpp"
#include "level/RoadBuilder.hpp"
#include "platform/audio/SoundSource.hpp"
#include "platform/core/MainLoop.hpp"
#include "platform/core/Random.hpp"
#include "platform/services/DataFolder.hpp"
#include "platform/services/Preferences.hpp"
#include "platform/services/Vibration.hpp"
#include "services/GameEvents.hpp"
#include "ui/UIManager.hpp"

// The real game scene from the real assets, with the level settings a test chooses, driven
// frame by frame at 1/60 s, on the game's real services (its files in a folder of the
// test's own; ad networks that fill nothing unless the test says otherwise). Every game
// event, sound and vibration is recorded by name.
class GameHarness : public ::testing::Test {
  public:
    static LevelData RealData() { return LevelData::Load(Assets() / "levels.json"); }
    static std::filesystem::path Assets() { return RINGFALL_ASSETS_DIR; }

    // A level of `length` rings that are all bricks.
    static RoadSettings AllBricks(int length) {
        RoadSettings s;
        s.length = length;
        s.startEmpty = length - 1;
        s.fillMain = 0;
        s.sectorFill = 0;
        return s;
    }

  protected:
    static platform::AdNetworksSettings NoAds() {
        platform::AdNetworksSettings none;
        // The loop goes over pointers, so it changes the settings that are returned and not copies
        // of them. A fill rate of 0 in all four formats leaves no ad to show.
        for (auto* format : {&none.orbit.interstitial, &none.orbit.rewarded,
                             &none.reach.interstitial, &none.reach.rewarded}) {
            format->fillRate = 0;
        }
        return none;
    }

    void Start(LevelData data, int level = 1, platform::AdNetworksSettings ads = NoAds()) {
        subscriptions.clear();
        game = {};
        scene.reset();
        services.reset();
        dataFolder = std::filesystem::temp_directory_path() /
                     ("ringfall-harness-data-" + std::to_string(::getpid()));
        if (!keepDataFolder) std::filesystem::remove_all(dataFolder);
        std::filesystem::create_directories(dataFolder);
        if (!remoteSettings.empty()) {
            std::ofstream(dataFolder / "remote-settings.json") << remoteSettings;
        }
        platform::SetDataFolder(dataFolder);
        prefsFile = dataFolder / "preferences";
        GameServices::Settings settings;
        settings.dataFolder = dataFolder;
        settings.adNetworks = ads;
        settings.seed = 1;
        services = std::make_unique<GameServices>(settings);
        prefs = std::make_unique<platform::Preferences>(prefsFile);
        platform::Preferences::SetMain(prefs.get());
        prefs->SetInt("curr_level", level);
        platform::Random::SetSeed(1);
        platform::Vibration::SetObserver([this] { Record("vibrate"); });
        scene = std::make_unique<platform::Scene>();
        GameEvents& events = scene->Service<GameEvents>();
        auto listen = [this](auto& event, auto listener) {
            subscriptions.push_back(event.Listen(listener));
        };
        listen(events.levelStarted, [this](int l, int rings) {
            Record("level_start " + std::to_string(l) + " " + std::to_string(rings));
        });
        listen(events.levelProgress, [this](int, int) { Record("ring_broken"); });
        listen(events.wallHit,
               [this](bool killed) { Record(killed ? "wall_hit killed" : "wall_hit"); });
        listen(events.levelCrashed, [this](bool mayContinue) {
            Record("ball_dead");
            controllerAllowsContinue = mayContinue;
        });
        listen(events.levelFinished, [this] { Record("finish"); });
        listen(events.levelContinued, [this] { Record("continue"); });
        listen(events.fireMode, [this](bool on) { Record(on ? "fire_mode on" : "fire_mode off"); });
        scene->Service<platform::AudioService>().device()->SetStartObserver(
            [this](const platform::AudioStartEvent& event) {
                sounds.push_back(event);
                Record("sound " + event.source);
            });
        listen(events.promoShown, [this](const std::string& type, const std::string& title) {
            Record("promo " + type + " " + title);
        });
        game = GameScene::Assemble(*scene, data, Assets(), sync);
        scene->Frame(0);
    }

    void TearDown() override {
        subscriptions.clear();
        // The observer captures this fixture but is set globally, so it has to be cleared before
        // the fixture is gone. The main preferences are reset before their object is freed for the
        // same reason.
        platform::Vibration::SetObserver(nullptr);
        game = {};
        scene.reset();
        services.reset();
        platform::Preferences::SetMain(nullptr);
        prefs.reset();
        // Removed whatever keepDataFolder says; the flag keeps data only between two calls of
        // Start in one test.
        std::filesystem::remove_all(dataFolder);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // Raised before the frame runs, so the first frame after the first Start is number 1.
            ++frame;
            services->BeforeFrame();
            scene->Frame(platform::MainLoop::kHeadlessFrameTime);
        }
    }
    // Runs frames until the event is recorded or the limit passes; true when it was.
    bool RunUntil(const std::string& event, int limit = 600) {
        // Looks before each frame, so an event that is already in the journal returns true without
        // running any. The default of 600 frames is ten seconds of play, and the check after the
        // loop catches an event from the very last frame.
        for (int i = 0; i < limit; ++i) {
            if (Count(event) > 0) return true;
            Frames(1);
        }
        return Count(event) > 0;
    }
    void Press() { game.game->onClick(true); }
    void Release() { game.game->onClick(false); }
    void Click(const std::string& name) { game.buttons.at(name)->Click(); }

    // Compares the whole text: "wall_hit" does not count entries that read "wall_hit killed", and
    // "level_start" alone matches nothing, as its entries also carry the level and the ring count.
    int Count(const std::string& event) const {
        return static_cast<int>(std::count_if(journal.begin(), journal.end(),
                                              [&](const auto& e) { return e.second == event; }));
    }
    // Gives the frame of the first match, or -1 if there is none; 0 is a valid result for events
    // during Start.
    int FrameOf(const std::string& event) const {
        for (const auto& e : journal) {
            if (e.second == event) return e.first;
        }
        return -1;
    }

    // The ring of road index idx (the core's children are the rings in order, then the finish).
    Figure* Ring(size_t idx) const {
        return game.road->m_objCore->GetChild(idx)->GetComponent<Figure>();
    }
    void MakeAllWalls(size_t idx) {
        for (const auto& part : Ring(idx)->Parts()) part->SetWall();
    }
    bool MenuShowing() const { return game.ui->m_mainMenu->IsVisible(); }
    bool GameOverShowing() const { return game.ui->m_wndGameOver->IsVisible(); }
    bool WinShowing() const { return game.ui->m_wndGameWin->IsVisible(); }

    // Set before Start: the sync client's store, the remote settings' JSON, and whether the
    // data folder of the last run (its preferences and caches) is kept.
    DBXSync::DropboxSyncSettings sync;
    std::string remoteSettings;
    bool keepDataFolder = false;

    std::filesystem::path dataFolder;
    std::filesystem::path prefsFile;
    std::unique_ptr<platform::Preferences> prefs;
    std::unique_ptr<GameServices> services;
    std::unique_ptr<platform::Scene> scene;
    GameScene game;
    int frame = 0;
    // The controller's word on the last death: no continue used yet, more than ten rings.
    bool controllerAllowsContinue = false;
    // The frame number and text of each event, in the order in which they happened.
    std::vector<std::pair<int, std::string>> journal;
    std::vector<platform::AudioStartEvent> sounds;
    std::vector<Subscription> subscriptions;

  private:
    void Record(std::string event) { journal.emplace_back(frame, std::move(event)); }
};
