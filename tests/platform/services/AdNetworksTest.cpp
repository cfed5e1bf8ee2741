/*
 * Runs the two simulated ad networks frame by frame and checks what they report to the game.
 * Settings decide how a load or a show turns out, so each test picks values that force one result.
 * Reach ads pass their notifications through a registered scene object, while Orbit placements
 * must be initialized first and report from another thread. The fixture also records the activity
 * lines both networks may send to one shared observer. Time is counted in frames, with 60 to the
 * second.
 */
#include <gmock/gmock.h>

#include <thread>

#include "platform/services/AdActivity.hpp"
#include "platform/ads/AdOverlay.hpp"
#include "platform/ads/SimulatedOrbitNetwork.hpp"
#include "platform/ads/SimulatedReachNetwork.hpp"
#include "tests/platform/services/ServiceFixture.hpp"

using namespace platform;
using ::testing::ElementsAre;
using ShowResult = OrbitAdsNetwork::ShowResult;

namespace {

class AdNetworksTest : public ServiceFixture {
  protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        AdActivity::SetObserver([this](const AdActivity& activity) {
            activities.push_back(activity.network + " " + AdFormatName(activity.format) + " " +
                                 activity.what);
        });
        host = scene.CreateObject("host");
    }
    void TearDown() override {
        // The observer captures this fixture, so it has to be removed before the fixture goes
        // away.
        AdActivity::SetObserver(nullptr);
        ServiceFixture::TearDown();
    }
    // Both formats get the same values. The braces at the calls give load delay, fill rate,
    // failure rate, duration, viewer and showable, in that order.
    static AdNetworkSettings With(AdFormatSettings format) {
        AdNetworkSettings settings;
        settings.interstitial = format;
        settings.rewarded = format;
        return settings;
    }

    std::vector<std::string> activities;
    GameObject* host = nullptr;
};

TEST_F(AdNetworksTest, SettingsFileSetsEachNetworkAndFormatAndNamesABadEntry) {
    // Each network sets only one format here, so the other must come back with its defaults.
    Write(folder / "ads.json", R"({"Reach": {"rewarded": {"fillRate": 0, "viewer": "skip",
        "loadDelay": 2, "duration": 1.5}}, "OrbitMonetization": {"interstitial":
        {"failureRate": 0.25, "showable": false, "viewer": "wait"}}})");
    const AdNetworksSettings read = AdNetworksSettings::Read(folder / "ads.json");
    EXPECT_EQ(read.reach.rewarded.fillRate, 0);
    EXPECT_EQ(read.reach.rewarded.viewer, AdViewer::Skip);
    EXPECT_EQ(read.reach.rewarded.loadDelay, 2);
    EXPECT_EQ(read.reach.rewarded.duration, 1.5);
    EXPECT_EQ(read.reach.interstitial.fillRate, 1) << "left out keeps its default";
    EXPECT_EQ(read.orbit.interstitial.failureRate, 0.25);
    EXPECT_FALSE(read.orbit.interstitial.showable);
    EXPECT_EQ(read.orbit.interstitial.viewer, AdViewer::Wait);

    // The expected text is the path to the bad entry and what is wrong with it. The message must
    // also name the settings file.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"Unity": {}})", "Unity: expected"},
        {R"({"Reach": {"banner": {}}})", "Reach.banner: expected"},
        {R"({"Reach": {"rewarded": {"fillRate": 1.5}}})",
         "Reach.rewarded.fillRate: must be from 0 to 1"},
        {R"({"Reach": {"rewarded": {"viewer": "sleep"}}})", "Reach.rewarded.viewer: expected"},
        {R"({"Reach": {"rewarded": {"fill": 1}}})", "Reach.rewarded.fill: unknown setting"},
        {R"({"Reach": {"rewarded": {"loadDelay": "1"}}})", "loadDelay: expected a number"},
    };
    for (const auto& [content, message] : bad) {
        Write(folder / "bad.json", content);
        try {
            AdNetworksSettings::Read(folder / "bad.json");
            // Reached only when Read accepts the bad content.
            ADD_FAILURE() << content;
        } catch (const std::runtime_error& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr((folder / "bad.json").string()));
            EXPECT_THAT(error.what(), ::testing::HasSubstr(message));
        }
    }
}

TEST_F(AdNetworksTest, ReachNotificationsComeThroughTheRegisteredObjectOnLaterFrames) {
    SimulatedReachNetwork network(With({0.1, 1, 0, 2, AdViewer::Watch, true}), 1);
    auto ad = network.CreateAd(AdFormat::Interstitial, "p");
    std::vector<std::string> heard;
    ad->onLoaded = [&] { heard.push_back("loaded"); };
    ad->onImpression = [&] { heard.push_back("impression"); };
    ad->onClosed = [&] { heard.push_back("closed"); };
    ad->LoadAd();
    // The load takes 0.1 s, about 6 frames, so it has long finished by now. Its result is held
    // back and arrives on the first frame after Register.
    Frames(30);
    EXPECT_TRUE(heard.empty()) << "nothing reaches an unregistered ad";
    ad->Register(*host);
    Frames(1);
    EXPECT_THAT(heard, ElementsAre("loaded"));
    EXPECT_TRUE(ad->Show());
    EXPECT_NE(AdOverlay::Showing(), nullptr);
    // The ad lasts 2 s; the extra 5 frames leave room for the closing notification.
    Frames(2 * 60 + 5);
    EXPECT_THAT(heard, ElementsAre("loaded", "impression", "closed"));
    EXPECT_EQ(AdOverlay::Showing(), nullptr);
    EXPECT_FALSE(ad->Show()) << "a shown ad needs a new load";
    EXPECT_THAT(activities, ElementsAre("Reach interstitial load", "Reach interstitial loaded",
                                        "Reach interstitial show", "Reach interstitial finished"));
}

TEST_F(AdNetworksTest, AReleasedReachAdHearsNothingAndLeavesMemory) {
    // A fill rate of 0 makes each load fail.
    SimulatedReachNetwork network(With({0.1, 0, 0, 1, AdViewer::Watch, true}), 1);
    int heard = 0;
    {
        auto ad = network.CreateAd(AdFormat::RewardedVideo, "p");
        ad->Register(*host);
        ad->onLoadFailed = [&](const std::string& error) {
            EXPECT_EQ(error, "No fill");
            ++heard;
        };
        ad->LoadAd();
        auto released = network.CreateAd(AdFormat::RewardedVideo, "p");
        released->Register(*host);
        released->onLoadFailed = [&](const std::string&) { ADD_FAILURE() << "released"; };
        released->LoadAd();
        released->Dispose();
        // Dispose silences an ad but does not free it: the local pointer still holds it, so both
        // count as live. The end of the block drops both pointers and the count falls to 0.
        EXPECT_EQ(network.LiveAds(), 2);
        Frames(10);
    }
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(network.LiveAds(), 0);
    // What is still queued for the ads that are gone is cleared on the next frame.
    Frames(1);
    EXPECT_EQ(network.Pending(), 0u);
}

TEST_F(AdNetworksTest, HowAReachVideoEndsDecidesWhetherItsImpressionCame) {
    // A viewer who closes at once ends the video before the impression; one who skips ends it
    // after.
    const std::pair<AdViewer, std::vector<std::string>> cases[] = {
        {AdViewer::Watch, {"impression", "closed"}},
        {AdViewer::Skip, {"impression", "closed"}},
        {AdViewer::Close, {"closed"}},
    };
    for (const auto& [viewer, expected] : cases) {
        SimulatedReachNetwork network(With({0, 1, 0, 3, viewer, true}), 1);
        auto ad = network.CreateAd(AdFormat::RewardedVideo, "p");
        ad->Register(*host);
        std::vector<std::string> heard;
        // Showing from within the loaded notification is allowed, and the 240 frames below cover
        // the video's 3 s.
        ad->onLoaded = [&] { ad->Show(); };
        ad->onImpression = [&] { heard.push_back("impression"); };
        ad->onClosed = [&] { heard.push_back("closed"); };
        ad->LoadAd();
        Frames(4 * 60);
        EXPECT_EQ(heard, expected) << static_cast<int>(viewer);
        ad->Dispose();
    }
}

TEST_F(AdNetworksTest, ACyclingViewerWatchesClosesAndSkipsInTurn) {
    // One network serves all four ads, so the viewer's turn carries on from ad to ad and the
    // fourth starts the cycle again.
    SimulatedReachNetwork network(With({0, 1, 0, 1, AdViewer::Cycle, true}), 1);
    std::vector<std::string> endings;
    for (int i = 0; i < 4; ++i) {
        auto ad = network.CreateAd(AdFormat::Interstitial, "p");
        ad->Register(*host);
        ad->onLoaded = [&] { ad->Show(); };
        ad->LoadAd();
        // Drops the line for the load, so that the last line after 90 frames is the ending of this
        // 1 s ad.
        activities.clear();
        Frames(90);
        endings.push_back(activities.back());
        ad->Dispose();
    }
    EXPECT_THAT(endings, ElementsAre("Reach interstitial finished", "Reach interstitial closed",
                                     "Reach interstitial skipped", "Reach interstitial finished"));
}

TEST_F(AdNetworksTest, TheCloseButtonEndsAnAdByHowFarItGot) {
    // The ad lasts 3 s, or 180 frames. Frame 10 is too early to count as a skip, frame 90 is
    // halfway, and at 200 the ad has run its length though the waiting viewer has not closed it.
    const std::pair<int, AdEnding> cases[] = {
        {10, AdEnding::Closed}, {90, AdEnding::Skipped}, {200, AdEnding::Finished}};
    for (const auto& [frames, expected] : cases) {
        std::optional<AdEnding> ending;
        AdOverlay::Callbacks callbacks;
        callbacks.ended = [&](AdEnding how) { ending = how; };
        AdOverlay* overlay = AdOverlay::Open("Reach", "p", AdFormat::RewardedVideo,
                                             {0, 1, 0, 3, AdViewer::Wait, true}, callbacks);
        Frames(frames);
        EXPECT_FALSE(ending) << "the waiting viewer leaves it open";
        overlay->Close();
        // The ending is reported from within Close, with no frame in between.
        EXPECT_EQ(ending, expected) << frames;
        Frames(1);
    }
}

TEST_F(AdNetworksTest, OrbitPlacementsLoadAfterInitializeAndReportOnAnotherThread) {
    SimulatedOrbitNetwork network(
        With({0.5, 1, 0, 1, AdViewer::Watch, true}), 1,
        {{"video", AdFormat::Interstitial}, {"rewardedVideo", AdFormat::RewardedVideo}});
    EXPECT_FALSE(network.IsReady("rewardedVideo")) << "before Initialize";
    network.Initialize("1234567", false);
    EXPECT_FALSE(network.IsReady("rewardedVideo"));
    // The load delay of 0.5 s is 30 frames, and one more lets the placement become ready.
    Frames(31);
    EXPECT_TRUE(network.IsReady("rewardedVideo"));
    EXPECT_FALSE(network.IsReady("unknown"));
    EXPECT_EQ(network.GetPlacementContent("unknown"), nullptr);

    // GetPlacementContent returns a general content type; only content that can be shown converts
    // to this one.
    auto content = std::dynamic_pointer_cast<OrbitAdsNetwork::ShowAdPlacementContent>(
        network.GetPlacementContent("rewardedVideo"));
    ASSERT_TRUE(content);
    std::optional<ShowResult> result;
    std::thread::id reportedOn;
    content->Show([&](ShowResult r) {
        result = r;
        reportedOn = std::this_thread::get_id();
    });
    EXPECT_FALSE(network.IsReady("rewardedVideo")) << "showing";
    // The ad lasts 60 frames. Once it has ended, the placement loads again by itself and needs the
    // same 31 frames as before.
    Frames(65);
    EXPECT_EQ(result, ShowResult::Finished);
    EXPECT_NE(reportedOn, std::this_thread::get_id());
    EXPECT_FALSE(network.IsReady("rewardedVideo")) << "loading again";
    Frames(31);
    EXPECT_TRUE(network.IsReady("rewardedVideo"));
}

TEST_F(AdNetworksTest, OrbitShowsFailOrSkipAsItsSettingsSay) {
    struct Case {
        AdFormatSettings settings;
        std::optional<ShowResult> expected;
        bool showable;
    };
    const Case cases[] = {
        {{0, 1, 1, 1, AdViewer::Watch, true}, ShowResult::Failed, true},
        {{0, 1, 0, 1, AdViewer::Skip, true}, ShowResult::Skipped, true},
        {{0, 1, 0, 1, AdViewer::Close, true}, ShowResult::Skipped, true},
        {{0, 1, 0, 1, AdViewer::Watch, false}, std::nullopt, false},
    };
    for (const Case& test : cases) {
        SimulatedOrbitNetwork network(With(test.settings), 1, {{"v", AdFormat::RewardedVideo}});
        network.Initialize("1234567", false);
        Frames(1);
        ASSERT_TRUE(network.IsReady("v"));
        auto content = std::dynamic_pointer_cast<OrbitAdsNetwork::ShowAdPlacementContent>(
            network.GetPlacementContent("v"));
        EXPECT_EQ(content != nullptr, test.showable);
        if (!content) continue;
        // Atomic because the callback writes it from another thread. The -1 stands for no report
        // yet and matches no expected result.
        std::atomic<int> result{-1};
        content->Show([&](ShowResult r) { result = static_cast<int>(r); });
        Frames(90);
        EXPECT_EQ(result.load(), static_cast<int>(*test.expected));
    }
}

TEST_F(AdNetworksTest, TheSameSeedDrawsTheSameFills) {
    auto fills = [&](std::uint64_t seed) {
        // With a fill rate of 0.5 each load is a draw from the seeded generator, so 24 ads give a
        // string of 24 letters to compare between seeds.
        SimulatedReachNetwork network(With({0, 0.5, 0, 1, AdViewer::Watch, true}), seed);
        std::string outcome;
        std::vector<std::shared_ptr<ReachAd>> ads;
        for (int i = 0; i < 24; ++i) {
            auto ad = network.CreateAd(AdFormat::Interstitial, "p");
            ad->Register(*host);
            ad->onLoaded = [&] { outcome += 'y'; };
            ad->onLoadFailed = [&](const std::string&) { outcome += 'n'; };
            ad->LoadAd();
            ads.push_back(ad);
            // Without a load delay the result arrives within this frame, which keeps the letters
            // in the order of the loads.
            Frames(1);
        }
        for (auto& ad : ads) ad->Dispose();
        return outcome;
    };
    EXPECT_EQ(fills(7), fills(7));
    EXPECT_NE(fills(7), fills(8));
    EXPECT_THAT(fills(7), ::testing::AllOf(::testing::HasSubstr("y"), ::testing::HasSubstr("n")));
}

}  // namespace
