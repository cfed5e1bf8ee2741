/*
 * Drives the monetization manager through its static calls and checks what reaches the networks,
 * the analytics, the preferences and the credential store. A test installs the networks and, where
 * needed, remote settings, then makes a manager and steps a frame so that it starts. From then on
 * remote changes arrive through SetRemote, and destroying the scene ends the manager and flushes
 * its events. Random gates are tested by seeding the generator for a known draw.
 */
#include <gmock/gmock.h>

#include <climits>

#include "monetization/MyMonetizationManager.hpp"
#include "monetization/PriorityDraw.hpp"
#include "tests/monetization/MonetizationFixture.hpp"

using MyMonetization::MonetizationNetwork;
using MyMonetization::MyMonetizationManager;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class ManagerTest : public MonetizationFixture {
  protected:
    // Without this frame the manager exists but has not started, and its queries still answer
    // false.
    MyMonetizationManager* MakeManager(const char* name = "Monetization") {
        auto* manager = scene->CreateObject(name)->AddComponent<MyMonetizationManager>();
        Frames(1);
        return manager;
    }
};

TEST(PriorityDrawTest, PassesForTheDrawsOfTheTable) {
    auto passes = [](int priority) {
        std::vector<int> passing;
        for (int r = 0; r < 10; ++r) {
            // SeedDrawing has already spent the draw it looked for, so the seed is set again to
            // make r the next one.
            platform::Random::SetSeed(SeedDrawing(r));
            if (MyMonetization::PriorityDraw(priority)) passing.push_back(r);
        }
        return passing;
    };
    using V = std::vector<int>;
    // A draw r passes when it is divisible by the priority, whatever the sign: 4 and -4 would both
    // let 0, 4 and 8 through. Above 9 only 0 is left. Zero cannot be a divisor and INT_MIN has no
    // positive counterpart in an int, so both have a row of their own, passing on 0 alone.
    const std::pair<int, V> table[] = {
        {1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {2, {0, 2, 4, 6, 8}},
        {3, {0, 3, 6, 9}},
        {4, {0, 4, 8}},
        {5, {0, 5}},
        {6, {0, 6}},
        {9, {0, 9}},
        {10, {0}},
        {11, {0}},
        {0, {0}},
        {-1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {-2, {0, 2, 4, 6, 8}},
        {INT_MIN, {0}},
    };
    for (const auto& [priority, expected] : table)
        EXPECT_EQ(passes(priority), expected) << priority;
}

TEST_F(ManagerTest, BeforeTheStartStepQueriesAnswerFalseAndShowsDoNothing) {
    Networks(kReady, kReady);
    bool called = false;
    auto check = [&] {
        EXPECT_FALSE(MyMonetizationManager::IsInterstitialLoaded());
        EXPECT_FALSE(MyMonetizationManager::IsRewardVideoLoaded());
        MyMonetizationManager::ShowInterstitialAd();
        MyMonetizationManager::ShowRewardVideoAd([&](bool) { called = true; });
    };
    // The same check runs twice, first with no manager at all and then with one that is created
    // but not started.
    check();
    scene->CreateObject("Monetization")->AddComponent<MyMonetizationManager>();
    EXPECT_NE(MyMonetizationManager::Instance(), nullptr) << "created, not started";
    check();
    EXPECT_FALSE(called);
    EXPECT_TRUE(activities.empty());
    Frames(1);
    EXPECT_TRUE(MyMonetizationManager::IsRewardVideoLoaded()) << "started";
}

TEST_F(ManagerTest, AdsPriorityGatesEachInterstitialWithAFreshDraw) {
    Networks(kEmpty, kEmpty);
    MakeManager();
    const std::pair<int, int> table[] = {{1, 10}, {2, 5}, {0, 1}, {10, 1}, {-1, 10}};
    for (const auto& [priority, expected] : table) {
        Core::AdsPriority = priority;
        int reached = 0;
        for (int r = 0; r < 10; ++r) {
            // The networks have no ads, so the turn of the rotation is the sign that a call got
            // past the draw: it changes even when nothing can be shown. Over the draws 0 to 9,
            // priority 2 lets five calls through (0, 2, 4, 6, 8) and priority 10 only one.
            const MonetizationNetwork before =
                MyMonetizationManager::interstitialAds()->WhichFirstAdShow();
            platform::Random::SetSeed(SeedDrawing(r));
            MyMonetizationManager::ShowInterstitialAd();
            reached += MyMonetizationManager::interstitialAds()->WhichFirstAdShow() != before;
        }
        EXPECT_EQ(reached, expected) << "AdsPriority " << priority;
    }
}

TEST_F(ManagerTest, AdsSwitchedOffHideALoadedVideoAndNeverCallBack) {
    Networks(kReady, kReady);
    SetRemote(R"({"IsAdsShow": false})");
    MakeManager();
    // Gives the networks time to load, so that the video is hidden by the switch and not by the
    // lack of an ad.
    Frames(2);
    EXPECT_TRUE(orbitNetwork->IsReady(MyMonetization::Core::PlacementIds::rewardvideoID_Orbit));
    EXPECT_FALSE(MyMonetizationManager::IsRewardVideoLoaded());
    EXPECT_FALSE(MyMonetizationManager::IsInterstitialLoaded());
    bool called = false;
    MyMonetizationManager::ShowRewardVideoAd([&](bool) { called = true; });
    // Priority 1 passes on each draw, which leaves the switch as the one thing that can stop the
    // interstitial.
    Core::AdsPriority = 1;
    MyMonetizationManager::ShowInterstitialAd();
    // Two seconds of frames, so that a late show or callback would still be caught.
    Frames(120);
    EXPECT_FALSE(called);
    EXPECT_EQ(Count("OrbitMonetization rewarded show") + Count("Reach rewarded show") +
                  Count("OrbitMonetization interstitial show"),
              0);
}

TEST_F(ManagerTest, EventNamesEndInTheLevelOrTheAdsType) {
    // No manager is made: the event calls are static and need just the analytics service from the
    // fixture.
    MyMonetizationManager::LevelCompleteEvent(7);
    MyMonetizationManager::LevelCompleteEvent(12);
    MyMonetizationManager::WaveAdsClickEvent("Small");
    EXPECT_EQ(events,
              (std::vector<std::string>{"LevelComplete Android: 7", "LevelComplete Android: 12",
                                        "WaveAds Android: Small"}));
}

TEST_F(ManagerTest, ARemoteChangeIsAppliedAtOnceAndTheQueueIsFlushedAtTheEnd) {
    Networks(kEmpty, kEmpty);
    MakeManager();
    // The fallback passed to GetInt is 0, so a 10 must have been written to the preferences.
    EXPECT_EQ(preferences->GetInt("WaveAdsPriority", 0), 10) << "the defaults apply at creation";
    SetRemote(R"({"IsAdsShow": false, "AdsPriority": 1, "RatePriority": 4, "WaveAdsPriority": 3})");
    EXPECT_FALSE(Core::IsAdsShow);
    EXPECT_EQ(Core::AdsPriority, 1);
    EXPECT_EQ(Core::RatePriority, 4);
    EXPECT_EQ(preferences->GetInt("WaveAdsPriority", 0), 3);
    // Keys missing from the new settings return to their defaults; they do not keep the values of
    // the previous file.
    SetRemote("{}");
    EXPECT_TRUE(Core::IsAdsShow);
    EXPECT_EQ(Core::AdsPriority, 10);

    MyMonetizationManager::LevelCompleteEvent(3);
    // The event waits in memory until the manager is destroyed along with the scene.
    EXPECT_FALSE(std::filesystem::exists(folder / "analytics.jsonl"));
    scene.reset();
    EXPECT_TRUE(std::filesystem::exists(folder / "analytics.jsonl")) << "flushed with the manager";
    EXPECT_EQ(MyMonetizationManager::Instance(), nullptr);
}

TEST_F(ManagerTest, TheAccessTokenLandsInTheCredentialStoreOnly) {
    const std::string token = "sl.secret-token-0123456789abcdefghijklmnopqrstuvwxyz";
    // The text given for AdsPriority provokes a warning, so the loop over the log below has lines
    // to search.
    SetRemote(R"({"DropboxAccessToken": ")" + token + R"(", "AdsPriority": "wrong kind"})");
    Networks(kEmpty, kEmpty);
    MakeManager();
    MyMonetizationManager::LevelCompleteEvent(1);
    // Preferences and analytics are both written out before their files are read; a file that does
    // not exist would read as empty and pass unnoticed.
    preferences->Save();
    scene.reset();
    EXPECT_EQ(credentials->Get("DropboxAccessToken"), token);
    // A second store opened on the same path shows that the token is on disk, not just in the
    // first store's memory.
    platform::CredentialStore reopened(folder / "credentials");
    EXPECT_EQ(reopened.Get("DropboxAccessToken"), token);
    auto content = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_THAT(content(folder / "preferences"), Not(HasSubstr("secret-token")));
    EXPECT_THAT(content(folder / "analytics.jsonl"), Not(HasSubstr("secret-token")));
    EXPECT_FALSE(logged.empty()) << "the wrong kind was warned about";
    for (const auto& [level, line] : logged) EXPECT_THAT(line, Not(HasSubstr("secret-token")));
}

TEST_F(ManagerTest, ThePlaceholderMarksAMissingTokenButNeverReplacesAStoredOne) {
    Networks(kEmpty, kEmpty);
    MakeManager();
    EXPECT_EQ(credentials->Get("DropboxAccessToken"), "<SET AN OAUTH CODE>");
    SetRemote(R"({"DropboxAccessToken": "sl.real"})");
    EXPECT_EQ(credentials->Get("DropboxAccessToken"), "sl.real");
    // Unlike AdsPriority, a token missing from the settings does not fall back to its default once
    // a real one is stored.
    SetRemote("{}");
    EXPECT_EQ(credentials->Get("DropboxAccessToken"), "sl.real");
}

TEST_F(ManagerTest, ASecondManagerDestroysItselfAndOnlyTheFirstMakesTheRotations) {
    Networks(kEmpty, kEmpty);
    MyMonetizationManager* first = MakeManager("first");
    platform::GameObject* second = scene->CreateObject("second");
    second->AddComponent<MyMonetizationManager>();
    platform::Handle<platform::GameObject> secondHandle(second);
    Frames(1);
    EXPECT_FALSE(secondHandle);
    EXPECT_EQ(MyMonetizationManager::Instance(), first);
    // Counted after the second manager has had its frame, so a start of its own would have made
    // these 2.
    EXPECT_EQ(Count("Reach interstitial load"), 1);
    EXPECT_EQ(Count("Reach rewarded load"), 1);
    EXPECT_EQ(Count("OrbitMonetization interstitial load"), 1) << "initialised once";
    // The duplicate's destruction must not detach the survivor from the remote settings.
    SetRemote(R"({"AdsPriority": 2})");
    EXPECT_EQ(Core::AdsPriority, 2) << "the survivor still follows the settings";
}

}  // namespace
