/*
 * Checks how interstitial and rewarded ads alternate between two networks, fall back to the other
 * one, ask for new ads and report rewards. The tests script both networks through Networks,
 * initialize orbitNetwork where it is to take part, and only then build the ads object, because
 * its constructor already asks for an ad. Frames moves time on so that loads and shown ads can
 * finish, and the activities log shows what each network did and in what order.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <thread>

#include "monetization/InterstitialAds.hpp"
#include "monetization/RewardVideoAds.hpp"
#include "tests/monetization/MonetizationFixture.hpp"

using MyMonetization::MonetizationNetwork;
using MyMonetization::Core::InterstitialAds;
using MyMonetization::Core::RewardVideoAds;
using platform::AdFormatSettings;
using platform::AdViewer;

namespace {

class RotationTest : public MonetizationFixture {
  protected:
    platform::GameObject* Host() { return scene->CreateObject("Monetization"); }
    // Loading takes a while, so that a request's answer is not there at once.
    static constexpr AdFormatSettings kSlowEmpty{5, 0, 0, 1, AdViewer::Watch, true};
};

// Loads on the Reach side count the requests: one from the constructor, a second when the first
// show falls back to it, a third when the next show starts with it. The turn passes on each show,
// although no ad appears.
TEST_F(RotationTest, RequestsAlternateStartingWithTheEngineMakersEvenWhenNothingShows) {
    Networks(kSlowEmpty, kSlowEmpty);
    orbitNetwork->Initialize("1234567", false);
    InterstitialAds ads(*Host());
    EXPECT_EQ(Count("Reach interstitial load"), 1) << "the constructor asks for a first ad";

    ads.ShowInterstitialAd();
    EXPECT_EQ(Count("Reach interstitial load"), 2) << "the fallback found nothing and asked again";
    EXPECT_EQ(ads.WhichFirstAdShow(), MonetizationNetwork::Reach);
    ads.ShowInterstitialAd();
    EXPECT_EQ(Count("Reach interstitial load"), 3);
    EXPECT_EQ(ads.WhichFirstAdShow(), MonetizationNetwork::OrbitMonetization);
    EXPECT_EQ(Count("Reach interstitial show") + Count("OrbitMonetization interstitial show"), 0);
    EXPECT_EQ(reachNetwork->LiveAds(), 1) << "each replaced ad object was released";
}

TEST_F(RotationTest, BothReadyTheNetworksTakeTurns) {
    Networks(kReady, kReady);
    orbitNetwork->Initialize("1234567", false);
    InterstitialAds ads(*Host());
    // Lets the first loads finish, so that both networks have an ad ready for the first turn.
    Frames(1);
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        activities.clear();
        ads.ShowInterstitialAd();
        for (const auto& activity : activities) {
            // The leading space matters: it picks entries such as "Reach interstitial show" and
            // leaves out the load entries of the same turn.
            if (activity.ends_with(" show")) shown.push_back(activity);
        }
        // Gives the shown ad time to end and a new one time to load before the next turn.
        Frames(90);
    }
    EXPECT_THAT(shown, ::testing::ElementsAre(
                           "OrbitMonetization interstitial show", "Reach interstitial show",
                           "OrbitMonetization interstitial show", "Reach interstitial show"));
}

TEST_F(RotationTest, ReachFirstWithNothingLoadedAsksAgainAndFallsBackToTheEngineMakers) {
    Networks(kReady, kSlowEmpty);
    orbitNetwork->Initialize("1234567", false);
    InterstitialAds ads(*Host());
    ads.ChangeWhichFirstAdShow();
    // Drops what the constructor logged, so the list below holds only what this one show caused.
    activities.clear();
    ads.ShowInterstitialAd();
    EXPECT_THAT(activities, ::testing::ElementsAre("Reach interstitial load",
                                                   "OrbitMonetization interstitial loaded",
                                                   "OrbitMonetization interstitial show"));
}

// The constructor's load and one for each of the two queries make three. Only one ad object stays
// alive, because a new request replaces the one before it.
TEST_F(RotationTest, LoadedQueriesWithNothingAnywhereEachAskForAFreshAdObject) {
    Networks(kSlowEmpty, kSlowEmpty);
    orbitNetwork->Initialize("1234567", false);
    InterstitialAds ads(*Host());
    EXPECT_FALSE(ads.IsInterstitialLoaded());
    EXPECT_FALSE(ads.IsInterstitialLoaded());
    EXPECT_EQ(Count("Reach interstitial load"), 3);
    EXPECT_EQ(reachNetwork->LiveAds(), 1);
    Core::IsAdsShow = false;
    EXPECT_FALSE(ads.IsInterstitialLoaded());
    EXPECT_EQ(Count("Reach interstitial load"), 3) << "with ads off the networks are not asked";
}

TEST_F(RotationTest, AReachVideoRewardsWhenItsImpressionCameBeforeTheClose) {
    const std::pair<AdViewer, bool> cases[] = {
        {AdViewer::Watch, true}, {AdViewer::Skip, true}, {AdViewer::Close, false}};
    // Skipping still earns the reward here, unlike on the other network, and only the Close viewer
    // gets false.
    for (const auto& [viewer, expected] : cases) {
        Networks(kEmpty, {0, 1, 0, 3, viewer, true});
        RewardVideoAds ads(*Host());
        Frames(1);
        ads.ChangeWhichFirstAdShow();
        std::vector<bool> results;
        activities.clear();
        ads.ShowRewardVideoAd([&](bool success) { results.push_back(success); });
        Frames(4 * 60);
        // Comparing the whole list also proves that the callback ran exactly once.
        EXPECT_EQ(results, std::vector<bool>{expected}) << static_cast<int>(viewer);
        const auto close = std::find_if(activities.begin(), activities.end(), [](const auto& a) {
            return a.ends_with("finished") || a.ends_with("skipped") || a.ends_with("closed");
        });
        ASSERT_NE(close, activities.end());
        EXPECT_EQ(*std::next(close), "Reach rewarded load") << "a new video loads after the close";
    }
}

// A skipped video gives no reward here. The third row differs from the first in a single setting
// and must also report false.
TEST_F(RotationTest, AnEngineMakersVideoRewardsOnlyWhenFinishedAndReportsFromItsThread) {
    const std::pair<AdFormatSettings, bool> cases[] = {
        {{0, 1, 0, 1, AdViewer::Watch, true}, true},
        {{0, 1, 0, 1, AdViewer::Skip, true}, false},
        {{0, 1, 1, 1, AdViewer::Watch, true}, false},
    };
    for (const auto& [settings, expected] : cases) {
        Networks(settings, kSlowEmpty);
        orbitNetwork->Initialize("1234567", false);
        RewardVideoAds ads(*Host());
        Frames(1);
        ASSERT_TRUE(ads.IsRewardVideoLoaded());
        // Starts at -1 so that a callback that did not run cannot pass for a false result. Both
        // values are atomic because the callback writes them from another thread.
        std::atomic<int> result{-1};
        std::atomic<bool> elsewhere{false};
        const auto main = std::this_thread::get_id();
        ads.ShowRewardVideoAd([&](bool success) {
            elsewhere = std::this_thread::get_id() != main;
            result = success;
        });
        Frames(90);
        EXPECT_EQ(result.load(), expected ? 1 : 0);
        EXPECT_TRUE(elsewhere);
    }
}

TEST_F(RotationTest, ContentThatCannotBeShownShowsNothing) {
    Networks({0, 1, 0, 1, AdViewer::Watch, false}, kSlowEmpty);
    orbitNetwork->Initialize("1234567", false);
    RewardVideoAds ads(*Host());
    // Tells silence apart from failure: the callback must not run at all, not even with false.
    bool called = false;
    ads.ShowRewardVideoAd([&](bool) { called = true; });
    Frames(90);
    EXPECT_FALSE(called);
    EXPECT_EQ(Count("OrbitMonetization rewarded show"), 0);
}

}  // namespace
