#include <climits>

#include "app/ringfall/AutoPlayer.hpp"
#include "platform/ads/RatePopup.hpp"
#include "tests/app/ringfall/GameHarness.hpp"

namespace {

using Scenario = GameHarness;

// Replaces only the list of levels and keeps the rest of the real data, such as the ball's size.
// Levels count from 1: with AllBricks(6) and AllBricks(8), level 2 is the one with eight rings.
LevelData WithLevels(std::vector<RoadSettings> settings) {
    LevelData data = GameHarness::RealData();
    data.settings = std::move(settings);
    return data;
}

TEST_F(Scenario, FirstPressHidesTheMenuAndBreaksTheTopRing) {
    Start(WithLevels({AllBricks(30)}));
    EXPECT_TRUE(MenuShowing());
    Press();
    Frames(1);
    EXPECT_FALSE(MenuShowing());
    ASSERT_TRUE(RunUntil("ring_broken", 30));
    EXPECT_TRUE(Ring(0)->IsKilled());
    EXPECT_FALSE(Ring(1)->IsKilled());
}

// Presses on the game-over screen do not drive the dead ball into another death.
TEST_F(Scenario, ADeadBallDiesOnce) {
    Start(WithLevels({AllBricks(30)}));
    MakeAllWalls(0);
    Press();
    ASSERT_TRUE(RunUntil("ball_dead", 60));
    for (int i = 0; i < 3; ++i) {
        Release();
        Frames(10);
        Press();
        Frames(30);
    }
    EXPECT_EQ(Count("ball_dead"), 1);
    EXPECT_EQ(Count("sound game_over"), 1);
}

// Holding into a ring of walls kills the ball and opens game over; the controller's verdict
// reaches the window: a continue may be offered only after more than ten rings.
struct DeathCase {
    size_t wallRing;
    int ringsBroken;
    bool continueOffered;
};

TEST_F(Scenario, HoldingIntoAWallKillsOpensGameOverAndOffersAContinueOnlyAfterTenRings) {
    for (const DeathCase c : {DeathCase{0, 0, false}, DeathCase{10, 10, false},
                              DeathCase{11, 11, true}}) {
        SCOPED_TRACE("walls at ring " + std::to_string(c.wallRing));
        journal.clear();
        Start(WithLevels({AllBricks(30)}));
        MakeAllWalls(c.wallRing);
        Press();
        ASSERT_TRUE(RunUntil("ball_dead", 120));
        EXPECT_EQ(Count("ball_dead"), 1);
        EXPECT_EQ(Count("ring_broken"), c.ringsBroken);
        EXPECT_TRUE(game.ball->IsKilled());
        EXPECT_EQ(controllerAllowsContinue, c.continueOffered);
        Frames(1);
        EXPECT_TRUE(GameOverShowing());
        EXPECT_FALSE(game.ui->m_wndGameOver->continueBtn->activeSelf()) << "no rewarded video yet";
        EXPECT_TRUE(game.ui->m_wndGameOver->retryBtn->activeSelf());
        Release();
    }
}

// The controller listens from its creation step until it is destroyed; a ring broken after
// that reaches nobody.
TEST_F(Scenario, TheControllerLeavesTheHubWhenDestroyed) {
    Start(WithLevels({AllBricks(30)}));
    GameEvents& events = scene->Service<GameEvents>();
    const size_t listening = events.ringBroken.ListenerCount();
    ASSERT_GE(listening, 1u);
    scene->DestroyImmediate(game.game);
    EXPECT_EQ(events.ringBroken.ListenerCount(), listening - 1);
    events.ringBroken.Raise();
    EXPECT_EQ(Count("ring_broken"), 0);
}

TEST_F(Scenario, WallAfterABreakGivesAGraceTimeToLetGo) {
    struct Case {
        const char* name;
        int holdFrames;  // frames the finger stays down after the wall stop
        bool dies;
    } cases[] = {{"released in time", 5, false}, {"held past the grace", 30, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        Start(WithLevels({AllBricks(30)}));
        // Ring 1 rather than ring 0, so that exactly one break comes before the wall.
        MakeAllWalls(1);
        Press();
        ASSERT_TRUE(RunUntil("wall_hit", 60));
        EXPECT_EQ(Count("ring_broken"), 1);
        const int wallFrame = FrameOf("wall_hit");
        // Stops early on a death, so the long hold is released right after the ball dies and not
        // after all 30 frames.
        for (int i = 0; i < c.holdFrames && Count("ball_dead") == 0; ++i) Frames(1);
        Release();
        // Long enough for a late death to show in the case that let go in time.
        Frames(120);
        EXPECT_EQ(Count("ball_dead") > 0, c.dies);
        if (c.dies) {
            // Dead on the first frame more than 0.1 s after the wall stop.
            EXPECT_EQ(FrameOf("ball_dead") - wallFrame, 7);
        } else {
            EXPECT_FALSE(game.ballMover->isStopped());
            EXPECT_NEAR(game.ballMover->LastKillPos().y, 0.0f, 1e-4) << "rests below ring 0";
        }
        // The framework calls TearDown again after the test body, so the harness has to bear two
        // calls in a row.
        TearDown();
    }
}

TEST_F(Scenario, HeldFingerKeepsTheFallGoingWhenABreakingRingsWallPushesBack) {
    // On this road the ball meets a brick and a wall of one ring in the same step: the ring
    // breaks, the wall's push is never reported, and the fall must go on all the same.
    Start(RealData(), 2);
    // The wait is part of the case: it fixes the moment the fall begins and with it the pieces the
    // ball meets. Another count could miss the double contact.
    Frames(19);
    Press();
    Frames(150);
    EXPECT_GT(Count("ring_broken"), 8);
    // A ball stuck on the way would give 0; the sum accepts either a death or the finish, but only
    // one of them.
    EXPECT_EQ(Count("ball_dead") + Count("finish"), 1) << "the held ball reaches an end";
}

TEST_F(Scenario, QuickStreakFillsTheMeterFireSmashesWallsAndEndsWhenDrained) {
    Start(WithLevels({AllBricks(80)}));
    // Filling the meter takes at least 24 breaks, so walls from ring 50 on leave room for fire
    // mode to begin before the ball reaches them.
    for (size_t idx = 50; idx < 60; ++idx) MakeAllWalls(idx);
    Press();
    ASSERT_TRUE(RunUntil("fire_mode on", 120));
    EXPECT_TRUE(game.ball->IsFireMode());
    EXPECT_TRUE(game.fire->IsFire());
    EXPECT_EQ(Count("sound fire_start"), 1);
    while (game.game->numKilled < 61 && game.ball->IsFireMode() && frame < 400) Frames(1);
    // 61 kills mean that rings 0 to 60 are gone, which includes all ten wall rings, 50 to 59.
    EXPECT_GE(game.game->numKilled, 61) << "the wall rings were smashed in fire mode";
    EXPECT_EQ(Count("wall_hit"), 0);
    EXPECT_EQ(Count("wall_hit killed"), 0);
    Release();
    for (int i = 0; i < 300 && Count("fire_mode off") < 2; ++i) Frames(1);
    EXPECT_EQ(Count("fire_mode off"), 2) << "once at the level start, once when drained";
    EXPECT_FALSE(game.fire->IsFire());
    EXPECT_EQ(game.fire->GetFill(), 0.0f);
}

TEST_F(Scenario, FinishOpensLevelCompleteOnceStoresTheNextLevelAndNextBuildsIt) {
    struct Case {
        bool vibrate;
    } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vibrate ? "vibration on" : "vibration off");
        journal.clear();
        Start(WithLevels({AllBricks(6), AllBricks(8)}));
        if (!c.vibrate) {
            Click("settings");
            Click("vibrate");
        }
        Press();
        ASSERT_TRUE(RunUntil("finish", 200));
        Frames(60);
        EXPECT_EQ(Count("finish"), 1);
        EXPECT_EQ(Count("sound game_compl"), 1);
        EXPECT_EQ(Count("vibrate"), c.vibrate ? 1 : 0);
        EXPECT_TRUE(WinShowing());
        EXPECT_EQ(game.ui->m_wndGameWin->txtComplete->text, "Level 1\nCOMPLETED!");
        // What a game closed or killed on this window leaves on disk: the next level.
        EXPECT_EQ(platform::Preferences(prefsFile).GetInt("curr_level", 0), 2);
        EXPECT_EQ(game.ui->m_gameUI->m_txtNumL->text, "1") << "the HUD still shows level 1";
        Release();
        Click("next");
        EXPECT_EQ(prefs->GetInt("curr_level", 0), 2) << "one step, not two";
        EXPECT_FALSE(WinShowing());
        EXPECT_TRUE(MenuShowing());
        EXPECT_EQ(Count("level_start 2 8"), 1);
        Frames(1);
        EXPECT_EQ(game.road->m_objCore->childCount(), 9u) << "eight rings and the finish";
        TearDown();
    }
}

TEST_F(Scenario, RetryRebuildsTheSameLevel) {
    Start(WithLevels({AllBricks(30)}), 1);
    MakeAllWalls(0);
    Press();
    ASSERT_TRUE(RunUntil("ball_dead", 60));
    Release();
    Frames(1);
    Click("retry");
    // One entry comes from Start and one from the retry, both with the same level number and ring
    // count.
    EXPECT_EQ(Count("level_start 1 30"), 2);
    EXPECT_FALSE(GameOverShowing());
    EXPECT_TRUE(MenuShowing());
    EXPECT_FALSE(game.ball->IsKilled());
    Frames(1);
    // Thirty rings and the finish, as at the first build.
    EXPECT_EQ(game.road->m_objCore->childCount(), 31u);
    EXPECT_EQ(game.game->numKilled, 0);
}

TEST_F(Scenario, CameraFollowsUntilTwoRingsAreLeft) {
    Start(WithLevels({AllBricks(10)}));
    platform::GameObject* camera = game.game->m_camera.get();
    Press();
    float frozenAt = 0;
    while (game.game->numKilled < 8 && frame < 300) Frames(1);
    // Must be exactly 8 of 10: had the last frame broken two rings, the camera would be compared
    // from a later point than the one where it stops.
    ASSERT_EQ(game.game->numKilled, 8);
    EXPECT_LT(camera->transform().position().y, -0.5f) << "followed the ball down";
    frozenAt = camera->transform().position().y;
    // The press is still held, so the ball falls on through the last rings while the camera must
    // not move at all; hence the exact comparison.
    Frames(60);
    EXPECT_EQ(camera->transform().position().y, frozenAt);
    EXPECT_EQ(camera->transform().position().x, 0.0f);
}

TEST_F(Scenario, SmashPitchRisesPerRingAndDecaysToOne) {
    Start(WithLevels({AllBricks(30)}));
    Frames(2);
    // No frame runs between the calls, so the pitch cannot decay and the five sounds play at 1.00,
    // 1.06, 1.12, 1.18 and 1.24. The first plays unraised, as the step applies to the sounds after
    // it.
    for (int i = 0; i < 5; ++i) game.game->onBrickCrash();
    std::vector<float> pitches;
    for (const auto& sound : sounds) {
        // Other sources record sounds too and would spoil the sequence.
        if (sound.source == "brick") pitches.push_back(sound.pitch);
    }
    ASSERT_EQ(pitches.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(pitches[i], 1.0f + 0.06f * i, 1e-4) << i;
    Frames(60);
    // Compared exactly: the decay has to stop at 1 and not drift below it.
    EXPECT_EQ(game.game->pitch, 1.0f);
}

TEST_F(Scenario, RestartsReturnTheSceneToItsObjectCount) {
    Start(WithLevels({AllBricks(30)}));
    // Settled: thrown pieces, broken rings and sound copies are gone after 3 s.
    const int settle = 200;
    Frames(settle);
    const size_t afterFirstBuild = scene->LiveObjectCount();
    for (int i = 0; i < 100; ++i) {
        Press();
        Frames(20);
        Release();
        if (i % 10 == 0) {
            MakeAllWalls(game.game->numKilled);
            Press();
            Frames(30);
            Release();
        }
        // A finish stores the next level; these restarts all replay the first.
        prefs->SetInt("curr_level", 1);
        game.game->Restart();
        Frames(1);
    }
    // A finished level may have asked for a rating; the popup waits for an answer.
    if (platform::RatePopup* popup = platform::RatePopup::Showing()) popup->Later();
    Frames(settle);
    EXPECT_EQ(scene->LiveObjectCount(), afterFirstBuild);
}

// A stored level outside 1 to 1,000,000 still builds a level: levels of 0 and below take
// their catalogue entries by the non-negative remainder, levels beyond the limit play it.
TEST_F(Scenario, StoredLevelsOutsideTheRangeStillBuildALevel) {
    struct Case {
        int stored;
        std::string started;
        std::string left, right;
    } cases[] = {
        {-3, "level_start -3 70", "-3", "-2"},
        {0, "level_start 0 24", "0", "1"},
        {INT_MAX, "level_start 1000000 200", "1000000", "1000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        journal.clear();
        // The stored level is limited before the labels are made, so the right one is 1000000 + 1,
        // while INT_MAX + 1 would overflow.
        Start(RealData(), c.stored);
        EXPECT_EQ(Count(c.started), 1);
        EXPECT_EQ(game.ui->m_gameUI->m_txtNumL->text, c.left);
        EXPECT_EQ(game.ui->m_gameUI->m_txtNumR->text, c.right);
        TearDown();
    }
}

// However slow the ball, the bot's look-ahead ends: a frame never hangs on it.
TEST_F(Scenario, TheBotDecidesEvenWhenTheBallCannotFall) {
    LevelData data = RealData();
    Start(data);
    // Set after Start, on the live mover. A ball without speed never reaches a ring, so a
    // look-ahead that waits only for contact would not end.
    game.ballMover->m_velocity = 0;
    AutoPlayer bot(game, data.ball.radius, data.ball.orbit);
    // Only the presence of a decision is checked, not whether it is to press or to let go.
    EXPECT_TRUE(bot.Step().press.has_value());
}

// A bot with a reaction time presses that many frames after it sees the way clear.
TEST_F(Scenario, TheBotActsAfterItsReactionTime) {
    for (int reaction : {0, 9}) {
        SCOPED_TRACE(reaction);
        LevelData data = WithLevels({AllBricks(30)});
        Start(data);
        AutoPlayer bot(game, data.ball.radius, data.ball.orbit, reaction);
        // Counts the call that brings the decision, so a reaction of 0 gives 1 and a reaction of 9
        // gives 10. The limit of 100 ends the loop for a bot that never decides.
        int steps = 1;
        while (!bot.Step().press && steps < 100) ++steps;
        EXPECT_EQ(steps, reaction + 1);
        TearDown();
    }
}

}  // namespace
