/*
 * Feeds the fire meter with broken rings and elapsed time and checks when it fills, fires and
 * drains. Kills adds rings without any time passing, and Run passes time without rings, so each
 * influence is seen alone. Frames last 1/64 s, which binary floats hold exactly, so the times add
 * up without rounding.
 */
#include <gtest/gtest.h>

#include "ball/FireBall.hpp"
#include "platform/core/Scene.hpp"

namespace {

class FireBallTest : public ::testing::Test {
  protected:
    void SetUp() override { meter = scene.CreateObject("game")->AddComponent<FireBall>(); }
    void Kills(int count) {
        for (int i = 0; i < count; ++i) meter->OnKillBrick();
    }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.5 s gives 32 frames and 1 s gives 64.
        const int frames = static_cast<int>(seconds * 64 + 0.5f);
        for (int i = 0; i < frames; ++i) scene.Frame(1.0f / 64);
    }

    platform::Scene scene;
    FireBall* meter = nullptr;
};

TEST_F(FireBallTest, SixthRingStartsFillingWithADoubleStep) {
    scene.Frame(1.0f / 64);
    // The steps build on one meter: five rings leave it empty, the sixth adds 0.1 and the seventh
    // 0.05.
    struct Step {
        int kills;
        float fill;
        bool filling;
    } steps[] = {{5, 0.0f, false}, {1, 0.1f, true}, {1, 0.15f, true}};
    for (const auto& step : steps) {
        Kills(step.kills);
        EXPECT_FLOAT_EQ(meter->GetFill(), step.fill);
        EXPECT_EQ(meter->IsAccFire(), step.filling);
    }
}

TEST_F(FireBallTest, LeftAloneAFillingMeterEmptiesAndCountsAfresh) {
    scene.Frame(1.0f / 64);
    Kills(7);
    Run(0.5f);
    EXPECT_EQ(meter->GetFill(), 0);
    EXPECT_FALSE(meter->IsAccFire());
    EXPECT_EQ(meter->m_numKills, 0);
    // Five more rings would show at once if the earlier seven still counted; filling waits for a
    // sixth.
    Kills(5);
    EXPECT_EQ(meter->GetFill(), 0);
    Kills(1);
    EXPECT_TRUE(meter->IsAccFire());
}

TEST_F(FireBallTest, FullMeterFiresDrainsInTwoSecondsAndIgnoresRingsMeanwhile) {
    scene.Frame(1.0f / 64);
    // The sixth ring brings 0.1 and the next 18 bring 0.05 each, 0.9 in all, which just fills the
    // meter.
    Kills(6 + 18);
    EXPECT_TRUE(meter->IsFire());
    EXPECT_FALSE(meter->IsAccFire());
    EXPECT_EQ(meter->GetFill(), 1.0f);
    Run(1.0f);
    const float half = meter->GetFill();
    EXPECT_NEAR(half, 0.5f, 1e-4);
    const int kills = meter->m_numKills;
    // While firing, rings still raise the kill count but leave the fill alone.
    Kills(3);
    EXPECT_EQ(meter->GetFill(), half);
    EXPECT_EQ(meter->m_numKills, kills + 3);
    Run(1.0f);
    EXPECT_FALSE(meter->IsFire());
    EXPECT_EQ(meter->m_numKills, 0);
}

TEST_F(FireBallTest, ResetEmptiesEverything) {
    // Ten rings give 0.1 + 4 x 0.05 = 0.3, so there is something to reset.
    Kills(10);
    meter->Reset();
    EXPECT_EQ(meter->GetFill(), 0);
    EXPECT_FALSE(meter->IsAccFire() || meter->IsFire());
    EXPECT_EQ(meter->m_numKills, 0);
}

}  // namespace
