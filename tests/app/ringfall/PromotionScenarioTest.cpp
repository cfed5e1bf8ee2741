#include <gmock/gmock.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <set>
#include <thread>

#include "crosspromo/AdsActionController.hpp"
#include "crosspromo/WaveAds.hpp"
#include "platform/services/HeadlessUrlOpener.hpp"
#include "sync/requests/DropboxSync.hpp"
#include "tests/app/ringfall/GameHarness.hpp"
#include "tests/platform/net/StoreTestSupport.hpp"
#include "ui/GameOverPanel.hpp"
#include "ui/GameWinPanel.hpp"

using MyMonetization::WaveAds::WaveAds;
using MyMonetization::WaveAds::Core::AdsActionController;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

// The game against a real ringfall-store holding the demo promotions, with remote settings
// that hand over the store's token and ask for a promotion at every chance.
class PromotionScenario : public GameHarness {
  protected:
    void SetUp() override {
        store = std::make_unique<testsupport::Store>();
        for (const auto& entry : std::filesystem::directory_iterator(Assets() / "promo")) {
            if (entry.path().extension() == ".json" || entry.path().extension() == ".mp4") {
                // copy_file fails when the target exists, so this relies on each Store starting
                // with a root of its own that holds none of these names.
                std::filesystem::copy_file(entry.path(), store->Root() / entry.path().filename());
            }
        }
        // Every address, the probe included, leads to the local store, so destroying the store is
        // enough to take the game offline.
        sync.apiUrl = store->Url();
        sync.contentUrl = store->Url();
        sync.caFile = store->CaFile();
        sync.probeUrl = store->Url() + "/ping";
        remoteSettings = std::string("{\"DropboxAccessToken\": \"") + testsupport::kToken +
                         "\", \"WaveAdsPriority\": 1}";
        auto opener = std::make_unique<platform::HeadlessUrlOpener>();
        // The pointer is taken before the move, because afterwards the opener belongs to the
        // platform. It stays usable until TearDown installs another opener.
        urls = opener.get();
        platform::UrlOpener::SetCurrent(std::move(opener));
    }
    void TearDown() override {
        // The observer captures this fixture, so it is taken off while the services still exist,
        // before the base class shuts the game down. A test that failed before starting has no
        // services.
        if (services) services->analytics().SetObserver(nullptr);
        GameHarness::TearDown();
        platform::UrlOpener::SetCurrent(std::make_unique<platform::HeadlessUrlOpener>());
    }

    void StartGame() {
        LevelData data = RealData();
        data.settings = {AllBricks(40), AllBricks(40)};
        Start(data);
        services->analytics().SetObserver([this](const std::string& name) {
            events.push_back(name);
        });
    }
    // Frames with a little real time each, so that the store's answers arrive in between,
    // until `done` holds or a generous real-time bound passes; true once `done` holds. Game
    // time runs for at most `gameSeconds`: after that, frames of no time only take in the
    // answers, so that a slow fetch never counts against the game's own timers.
    template <class Condition>
    bool Await(Condition done, double gameSeconds = kUnbounded, int pauseMs = 5) {
        const double start = scene->clock().unscaledTime();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            if (scene->clock().unscaledTime() - start < gameSeconds) {
                Frames(1);
            } else {
                services->BeforeFrame();
                scene->Frame(0);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
        return done();
    }
    static constexpr double kUnbounded = std::numeric_limits<double>::infinity();
    std::set<std::string> Titles() const {
        std::set<std::string> titles;
        for (const auto& entry : WaveAds::Instance()->adsDetails) titles.insert(entry.game_title);
        return titles;
    }
    bool ListHas(std::size_t count) const { return WaveAds::Instance()->adsDetails.size() == count; }
    void WriteCatalogue(const std::string& json) const {
        std::ofstream(store->Root() / "adsdetails.json") << json;
    }
    std::vector<AdsActionController*> Views(platform::GameObject& container) const {
        return container.GetComponentsInChildren<AdsActionController>(true);
    }
    AdsActionController* Fullscreen() const {
        for (platform::GameObject* root : scene->Roots()) {
            for (auto* view : root->GetComponentsInChildren<AdsActionController>()) {
                if (view->AdsType == "Full") return view;
            }
        }
        return nullptr;
    }
    int Shows(const std::string& prefix) const {
        return static_cast<int>(std::count_if(journal.begin(), journal.end(), [&](const auto& e) {
            return e.second.starts_with(prefix);
        }));
    }
    // Holds the ball into a ring of walls until it dies.
    void Die() {
        const int deaths = Count("ball_dead");
        MakeAllWalls(static_cast<size_t>(game.game->numKilled));
        Press();
        for (int i = 0; i < 120 && Count("ball_dead") == deaths; ++i) Frames(1);
        Release();
        ASSERT_GT(Count("ball_dead"), deaths);
        Frames(1);
        ASSERT_TRUE(GameOverShowing());
    }

    std::unique_ptr<testsupport::Store> store;
    // Not owned here; the platform holds the opener between SetUp and TearDown.
    platform::HeadlessUrlOpener* urls = nullptr;
    std::vector<std::string> events;
};

// Being cached and being shown are separate conditions: Color Drift is listed and its video is
// cached, yet the draws below must never pick it.
TEST_F(PromotionScenario, EveryVideoIsCachedAndOnlyGamesWithAnIdentifierAndAVideoAreShown) {
    StartGame();
    EXPECT_EQ(Shows("promo Full "), 0) << "nothing is cached at the first start";
    ASSERT_TRUE(Await([&] { return ListHas(3); }));
    EXPECT_THAT(Titles(), UnorderedElementsAre("Sky Hopper", "Color Drift", "Neon Racer"))
        << "Stack Tower's video is missing on the store";
    DBXSync::DropboxSync* client = DBXSync::DropboxSync::Main();
    for (const char* video : {"/sky-hopper.mp4", "/color-drift.mp4", "/neon-racer.mp4"}) {
        EXPECT_TRUE(client->IsFileCached(video)) << video;
    }
    EXPECT_TRUE(client->IsFileCached("/adsdetails.json"));

    platform::GameObject& container = *game.ui->m_wndGameWin->waveAds;
    std::set<std::string> shown;
    // One draw proves little, so many are collected. If both titles are equally likely, the chance
    // that 40 draws miss one of them is 2 / 2^40, about 2 in a trillion.
    for (int i = 0; i < 40; ++i) {
        WaveAds::Instance()->ShowSmallscreenAd(container);
        shown.insert(Views(container).front()->adsDetails.game_title);
    }
    EXPECT_THAT(shown, UnorderedElementsAre("Sky Hopper", "Neon Racer"));
}

TEST_F(PromotionScenario, CatalogueElementsAreReadByTheirExactKeys) {
    WriteCatalogue(R"([
        "a text", 42, ["sky-hopper.mp4"],
        {"game_title": "Extra Keys", "android_id": "com.example.extra", "ios_id": "id1",
         "video_name": "sky-hopper.mp4", "rating": 5, "Android_ID": "com.example.wrong"},
        {"Game_Title": "Other Case", "game_title": "", "ANDROID_ID": "com.example.case",
         "video_name": "neon-racer.mp4"},
        {"game_title": "No Video", "android_id": "com.example.none"}
    ])");
    StartGame();
    ASSERT_TRUE(Await([&] { return ListHas(2); }));
    Frames(60);
    const auto& list = WaveAds::Instance()->adsDetails;
    ASSERT_EQ(list.size(), 2u) << "elements that are no objects, or name no video, are left out";
    for (const auto& entry : list) {
        if (entry.video_path.ends_with("sky-hopper.mp4")) {
            EXPECT_EQ(entry.game_title, "Extra Keys");
            EXPECT_EQ(entry.android_id, "com.example.extra");
            EXPECT_EQ(entry.ios_id, "id1");
        } else {
            EXPECT_EQ(entry.game_title, "");
            EXPECT_EQ(entry.android_id, "") << "keys of another case are other keys";
        }
    }
}

// Only what can really be shown is offered: not a game whose video does not play through
// (a black box), whose title is no text, or whose store link the opener would refuse (a PLAY
// that opens nothing).
TEST_F(PromotionScenario, ACatalogueShowsOnlyTheEntriesThatCanReallyBeShown) {
    {
        std::ifstream whole(Assets() / "promo/neon-racer.mp4", std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(whole), {}};
        std::ofstream(store->Root() / "cut-short.mp4", std::ios::binary)
            << bytes.substr(0, bytes.size() / 2);
        std::ofstream(store->Root() / "not-a-video.mp4") << "a text, no video";
    }
    WriteCatalogue(R"([
        {"game_title": "Sky Hopper", "android_id": "com.example.sky",
         "video_name": "sky-hopper.mp4"},
        {"game_title": "Cut Short", "android_id": "com.example.cut",
         "video_name": "cut-short.mp4"},
        {"game_title": "No Video", "android_id": "com.example.none",
         "video_name": "not-a-video.mp4"},
        {"game_title": 7, "android_id": "com.example.number", "video_name": "neon-racer.mp4"},
        {"game_title": null, "android_id": "com.example.null", "video_name": "neon-racer.mp4"},
        {"game_title": "Bad Link", "android_id": "com.example/../../x",
         "video_name": "color-drift.mp4"},
        {"game_title": "Neon Racer", "android_id": "com.example.neon",
         "video_name": "neon-racer.mp4"}
    ])");
    StartGame();
    ASSERT_TRUE(Await([&] { return ListHas(2); }));
    Frames(60);
    EXPECT_THAT(Titles(), UnorderedElementsAre("Sky Hopper", "Neon Racer"));
    game.ui->m_wndGameWin->Window::Show(true);
    platform::GameObject& container = *game.ui->m_wndGameWin->waveAds;
    for (int i = 0; i < 20; ++i) {
        WaveAds::Instance()->ShowSmallscreenAd(container);
        AdsActionController* view = Views(container).front();
        EXPECT_THAT(view->adsDetails.game_title, ::testing::AnyOf("Sky Hopper", "Neon Racer"));
    }
    Views(container).front()->playButton->Click();
    ASSERT_EQ(urls->Opened().size(), 1u) << "PLAY opens the store page";
}

TEST_F(PromotionScenario, AChangedCatalogueRebuildsTheListWithinOneCheckPeriod) {
    StartGame();
    ASSERT_TRUE(Await([&] { return ListHas(3); }));
    WriteCatalogue(R"([{"game_title": "Fresh Game", "android_id": "com.example.fresh",
                        "ios_id": "", "video_name": "color-drift.mp4"}])");
    // The check that notices the change comes within one period of game time; its fetch may
    // take what real time it needs.
    EXPECT_TRUE(Await([&] { return Titles() == std::set<std::string>{"Fresh Game"}; },
                      DBXSync::DropboxSync::CHECK_REMOTE_UPDATES_INTERVAL_SECONDS + 0.1));
}

// A catalogue that changes while the videos of the one before are on their way: those answers
// belong to a list that is gone, and stay out of the new one.
TEST_F(PromotionScenario, VideoAnswersOfAnOlderCatalogueAreDropped) {
    platform::HttpClient client;
    // The first catalogue and its three videos (the fourth is not on the store) come slowly,
    // what follows at once.
    store->AddFault(client, "delay=8000:/2/files/download:4");
    std::filesystem::copy_file(Assets() / "promo/color-drift.mp4", store->Root() / "fresh.mp4");
    StartGame();
    DBXSync::DropboxSync* sync = DBXSync::DropboxSync::Main();
    ASSERT_TRUE(Await([&] { return sync->IsFileCached("/adsdetails.json"); }));
    WriteCatalogue(R"([{"game_title": "Fresh Game", "android_id": "com.example.fresh",
                        "ios_id": "", "video_name": "fresh.mp4"}])");
    // Game time runs fast here: the next 7 s check comes long before the slow videos.
    ASSERT_TRUE(Await([&] { return Titles() == std::set<std::string>{"Fresh Game"}; },
                      kUnbounded, 1));
    ASSERT_FALSE(sync->IsFileCached("/sky-hopper.mp4")) << "the old videos are still coming";
    ASSERT_TRUE(Await([&] {
        return sync->IsFileCached("/sky-hopper.mp4") && sync->IsFileCached("/neon-racer.mp4");
    }));
    Frames(30);
    EXPECT_EQ(Titles(), std::set<std::string>{"Fresh Game"});
}

TEST_F(PromotionScenario, TheGameOverWindowReusesItsSmallViewAndPlayOpensTheStorePage) {
    StartGame();
    ASSERT_TRUE(Await([&] { return ListHas(3); }));
    platform::GameObject& container = *game.ui->m_wndGameOver->waveAds;
    Die();
    ASSERT_EQ(Views(container).size(), 1u);
    AdsActionController* view = Views(container).front();
    EXPECT_EQ(view->AdsType, "Small");
    EXPECT_EQ(view->adsVideoPlayer->AudioOutputMode(), platform::VideoAudioOutputMode::None)
        << "small views are muted";
    Click("retry");
    Frames(2);
    Die();
    ASSERT_EQ(container.childCount(), 1u);
    EXPECT_EQ(Views(container).front(), view) << "the same view, with a new draw";
    EXPECT_TRUE(view->adsVideoPlayer->IsPlaying());
    // One draw for each opening of the window.
    EXPECT_EQ(Shows("promo Small "), Count("ball_dead"));

    // Copied before the click, because the view is gone one frame later and must not be read then.
    const std::string id = view->adsDetails.android_id;
    view->playButton->Click();
    EXPECT_THAT(urls->Opened(), ElementsAre("market://details?id=" + id));
    EXPECT_THAT(events, ::testing::Contains("WaveAds Android: Small"));
    Frames(1);
    EXPECT_EQ(container.childCount(), 0u) << "the view is gone";
}

TEST_F(PromotionScenario, ASecondRunStartsOfflineFromTheCacheWithTheFullScreenView) {
    StartGame();
    ASSERT_TRUE(Await([&] { return ListHas(3); }));
    store.reset();
    keepDataFolder = true;
    journal.clear();
    const int start = frame;
    StartGame();
    ASSERT_EQ(Shows("promo Full "), 1);
    const auto shown = std::find_if(journal.begin(), journal.end(),
                                    [](const auto& e) { return e.second.starts_with("promo Full "); });
    EXPECT_EQ(shown->first, start) << "by the first frame";
    EXPECT_THAT(shown->second, ::testing::AnyOf("promo Full Sky Hopper", "promo Full Neon Racer"));
    AdsActionController* full = Fullscreen();
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(full->adsVideoPlayer->IsPlaying());
    EXPECT_EQ(full->adsVideoPlayer->AudioOutputMode(), platform::VideoAudioOutputMode::Direct);
    EXPECT_FLOAT_EQ(full->adsVideoPlayer->GetDirectAudioVolume(0), 0.8f);
    ASSERT_TRUE(Await([&] { return full->adsVideoPlayer->Texture() != nullptr; }))
        << "the cached video plays";
    full->closeButton->Click();
    Frames(1);
    EXPECT_EQ(Fullscreen(), nullptr);
    EXPECT_TRUE(urls->Opened().empty());
}

}  // namespace
