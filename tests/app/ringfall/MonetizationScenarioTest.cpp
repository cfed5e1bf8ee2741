/*
 * Plays levels to a death, a win or a retry under chosen ad network settings, then checks which
 * ads ran and which buttons the game over window shows. The fixture listens to ad activity and to
 * the log, and collects both as text that the tests compare. A test starts a level with
 * StartLevel, loses the ball with DieAfter, then clicks and runs frames. Time passes only as
 * frames are run, so waits are written as frame counts.
 */
#include <gmock/gmock.h>

#include <fstream>

#include "monetization/AdsCoreData.hpp"
#include "platform/core/Log.hpp"
#include "platform/services/AdActivity.hpp"
#include "tests/app/ringfall/GameHarness.hpp"

using platform::AdFormatSettings;
using platform::AdViewer;

namespace {

// Ready at once, one second long.
constexpr AdFormatSettings kReady{0, 1, 0, 1, AdViewer::Watch, true};
// Differs from kReady in the second value alone; a network with these settings has no ad to show.
constexpr AdFormatSettings kNone{0, 0, 0, 1, AdViewer::Watch, true};

class MonetizationScenario : public GameHarness {
  protected:
    void SetUp() override {
        // One line per activity, such as "Reach interstitial load"; the expectations below compare
        // these exact texts.
        platform::AdActivity::SetObserver([this](const platform::AdActivity& activity) {
            ads.push_back(activity.network + " " + platform::AdFormatName(activity.format) + " " +
                          activity.what);
        });
        // The sink in place before is kept for TearDown. While a test runs, lines below Error are
        // dropped.
        previousSink =
            platform::Log::SetSink([this](platform::LogLevel level, std::string_view line) {
                if (level == platform::LogLevel::Error) errors.emplace_back(line);
            });
    }
    void TearDown() override {
        // The game closes first, while the hooks can still receive what it reports. Both hooks
        // capture this fixture, so they must be gone before it is destroyed.
        GameHarness::TearDown();
        platform::Log::SetSink(previousSink);
        platform::AdActivity::SetObserver(nullptr);
    }

    // The parameters take the rewarded formats first, but each network's settings list the
    // interstitial first. Both networks get the same interstitial settings.
    static platform::AdNetworksSettings Ads(AdFormatSettings orbitRewarded,
                                            AdFormatSettings reachRewarded,
                                            AdFormatSettings interstitials = kNone) {
        platform::AdNetworksSettings settings;
        settings.orbit = {interstitials, orbitRewarded};
        settings.reach = {interstitials, reachRewarded};
        return settings;
    }
    // The revive test relies on the default length: it counts the event "level_start 1 40".
    void StartLevel(const platform::AdNetworksSettings& settings, int length = 40) {
        LevelData data = RealData();
        data.settings = {AllBricks(length), AllBricks(length)};
        Start(data, 1, settings);
    }
    // Breaks at least `rings` rings, lets the ball settle and holds it into a ring of walls.
    void DieAfter(int rings) {
        // Events add up over a test with several deaths, so only a count above this one proves a
        // new death.
        const int deaths = Count("ball_dead");
        if (rings > 0) {
            Press();
            // The frame limit ends the loop if the rings never break, so a fault shows as a
            // failure instead of a hang.
            for (int i = 0; i < 1200 && game.game->numKilled < rings; ++i) Frames(1);
            Release();
            Frames(45);
        }
        // Uses the actual number of broken rings, as the hold may have broken more than were asked
        // for.
        MakeAllWalls(static_cast<size_t>(game.game->numKilled));
        Press();
        for (int i = 0; i < 120 && Count("ball_dead") == deaths; ++i) Frames(1);
        Release();
        // Two wall pieces met in one step may both report the death.
        ASSERT_GT(Count("ball_dead"), deaths) << "the ball did not die";
        Frames(1);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(GameOverShowing());
    }
    bool ContinueOffered() const { return game.ui->m_wndGameOver->continueBtn->activeSelf(); }
    bool RetryShown() const { return game.ui->m_wndGameOver->retryBtn->activeSelf(); }
    // Keeps the order of the shows and drops other activity, such as loads and skipped videos.
    std::vector<std::string> Shows() const {
        std::vector<std::string> shows;
        for (const auto& ad : ads) {
            if (ad.ends_with(" show")) shows.push_back(ad);
        }
        return shows;
    }
    // The text is written under another name and then renamed, so the game cannot read a
    // half-written file. The temporary stream closes at the end of its statement, before the
    // rename.
    void SetRemote(const std::string& json) {
        std::ofstream(dataFolder / "remote.new") << json;
        std::filesystem::rename(dataFolder / "remote.new", dataFolder / "remote-settings.json");
    }

    std::vector<std::string> ads;
    std::vector<std::string> errors;
    platform::Log::Sink previousSink;
};

// The window's own rule: a video ready and no continue used in this attempt, however few rings
// were broken (the controller's flag on its event does not decide it).
TEST_F(MonetizationScenario, TheContinueIsOfferedWhenAVideoIsReady) {
    struct Case {
        const char* name;
        AdFormatSettings video;
        int rings;
        bool offered;
    } cases[] = {
        {"no video", kNone, 12, false},
        {"a video, 12 rings", kReady, 12, true},
        {"a video, 3 rings", kReady, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through all rows, so the "Ads: True" of the second row would otherwise
        // satisfy the third.
        errors.clear();
        StartLevel(Ads(c.video, kNone));
        DieAfter(c.rings);
        EXPECT_EQ(ContinueOffered(), c.offered);
        EXPECT_EQ(RetryShown(), !c.offered) << "retry waits 2 s behind an offered continue";
        EXPECT_THAT(errors, ::testing::Contains(c.video.fillRate > 0 ? "Ads: True" : "Ads: False"));
        // Runs past the 2 s wait, after which retry must show whether or not a continue was
        // offered.
        Frames(121);
        EXPECT_TRUE(RetryShown());
    }
}

TEST_F(MonetizationScenario, AWatchedVideoRevivesTheBallOnceAndRetryOffersItAgain) {
    StartLevel(Ads(kReady, kNone));
    DieAfter(12);
    ASSERT_TRUE(ContinueOffered());
    // Both values are read before the click, to compare the revived game with the moment of death.
    const int killed = game.game->numKilled;
    const float top = game.road->TopFigurePos().y;
    Click("continue");
    EXPECT_TRUE(GameOverShowing()) << "the window waits for the video";
    ASSERT_TRUE(RunUntil("continue", 150));
    EXPECT_THAT(Shows(), ::testing::ElementsAre("OrbitMonetization rewarded show"));
    EXPECT_FALSE(GameOverShowing());
    EXPECT_FALSE(game.ball->IsKilled());
    EXPECT_EQ(game.game->numKilled, killed) << "the progress is kept";
    EXPECT_EQ(Count("level_start 1 40"), 1) << "no restart";
    Frames(30);
    EXPECT_GT(game.ballMover->transform().position().y, top) << "above the topmost standing ring";

    // With 0 rings the ball goes straight into walls, so this second death falls in the same
    // attempt.
    DieAfter(0);
    EXPECT_FALSE(ContinueOffered()) << "one continue per attempt";
    EXPECT_TRUE(RetryShown());
    Click("retry");
    Frames(2);
    DieAfter(12);
    EXPECT_TRUE(ContinueOffered()) << "a new attempt";
}

TEST_F(MonetizationScenario, AVideoClosedEarlyLeavesTheWindowAndItsContinue) {
    // Like kReady except for the viewer, who closes the video before its end.
    StartLevel(Ads({0, 1, 0, 1, AdViewer::Close, true}, kNone));
    DieAfter(12);
    Click("continue");
    Frames(60);
    EXPECT_THAT(ads, ::testing::Contains("OrbitMonetization rewarded skipped"));
    EXPECT_TRUE(GameOverShowing());
    EXPECT_EQ(Count("continue"), 0);
    EXPECT_TRUE(ContinueOffered());
    Click("continue");
    Frames(60);
    // A skipped video neither revives the ball nor uses up the continue, so the second click
    // starts a second show.
    EXPECT_EQ(Shows().size(), 2u) << "the continue still asks for a video";
}

TEST_F(MonetizationScenario, NextOffersTheContinueAgain) {
    StartLevel(Ads(kReady, kNone));
    DieAfter(12);
    Click("continue");
    ASSERT_TRUE(RunUntil("continue", 150));
    // Raising the event wins the level without playing it to its end.
    scene->Service<GameEvents>().finishReached.Raise();
    Frames(1);
    ASSERT_TRUE(WinShowing());
    Click("next");
    Frames(2);
    DieAfter(12);
    EXPECT_TRUE(ContinueOffered());
}

TEST_F(MonetizationScenario, InterstitialsOnRetryAlternateAsTheRemotePriorityAllows) {
    struct Case {
        const char* name;
        AdFormatSettings orbit, reach;
        std::vector<std::string> shows;
        // The turns show in the counts: with both ready, Reach shows twice in four retries and
        // loads twice. When it is empty it is still asked twice, and when the first network is
        // empty it serves all four.
        int reachLoads;  // load requests of the second network after the first
    } cases[] = {
        {"both ready",
         kReady,
         kReady,
         {"OrbitMonetization interstitial show", "Reach interstitial show",
          "OrbitMonetization interstitial show", "Reach interstitial show"},
         2},
        {"the engine maker's empty",
         kNone,
         kReady,
         {"Reach interstitial show", "Reach interstitial show", "Reach interstitial show",
          "Reach interstitial show"},
         4},
        {"the second network empty",
         kReady,
         kNone,
         {"OrbitMonetization interstitial show", "OrbitMonetization interstitial show",
          "OrbitMonetization interstitial show", "OrbitMonetization interstitial show"},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ads would give both networks the same interstitial, so these are set one by one.
        platform::AdNetworksSettings settings = Ads(kNone, kNone);
        settings.orbit.interstitial = c.orbit;
        settings.reach.interstitial = c.reach;
        StartLevel(settings);
        SetRemote(R"({"AdsPriority": 1})");
        Frames(1);
        EXPECT_EQ(MyMonetization::Core::AdsCoreData::AdsPriority, 1) << "applied at once";
        // Discards the loads made at the start, leaving only those caused by the retries.
        ads.clear();
        for (int i = 0; i < 4; ++i) {
            DieAfter(0);
            Frames(121);
            Click("retry");
            // Leaves the one-second ad time to finish before the next death.
            Frames(80);
        }
        EXPECT_EQ(Shows(), c.shows);
        EXPECT_EQ(std::count(ads.begin(), ads.end(), "Reach interstitial load"), c.reachLoads);
    }
    // The priority is held by the class and outlives a game, so it is set back to 0 for the tests
    // that follow.
    SetRemote(R"({"AdsPriority": 0})");
    Frames(1);
    EXPECT_EQ(MyMonetization::Core::AdsCoreData::AdsPriority, 0);
}

}  // namespace
