/*
 * Steps the particle and trail simulations by hand at 60 frames per second and inspects the
 * particles or points they keep. The particle tests share a fixture in which the scene owns the
 * one emitter, Run feeds game time to the simulation, and the random source has a fixed seed so
 * that results repeat. The trail test needs no scene, only a renderer's settings and a list of
 * positions.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/core/Scene.hpp"
#include "platform/render/ParticleSimulation.hpp"

namespace {

using platform::ParticleSimulation;
using platform::ParticleSystem;
using platform::TrailRenderer;
using platform::TrailSimulation;
using platform::Vector3;

constexpr float kStep = 1.0f / 60.0f;

class ParticleSimulationTest : public ::testing::Test {
  protected:
    ParticleSystem& System() {
        // Created on first use and then reused, so settings made by a test apply to the steps in
        // Run.
        if (!system_) system_ = scene_.CreateObject("Fire")->AddComponent<ParticleSystem>();
        return *system_;
    }
    // Steps the simulation for `seconds` from game time `from` with the emitter at `at`.
    void Run(float seconds, double from = 0, Vector3 at = {0, 0, 0}) {
        // Adding 0.5 rounds to the nearest step, as the float division may land just below a whole
        // number: 0.25 s is 15 steps.
        const int steps = static_cast<int>(seconds / kStep + 0.5f);
        for (int i = 1; i <= steps; ++i) {
            simulation_.Step(System(), at, from + i * kStep, kStep, random_);
        }
    }
    size_t Count() const { return simulation_.particles().size(); }

    platform::Scene scene_;
    ParticleSystem* system_ = nullptr;
    ParticleSimulation simulation_;
    std::minstd_rand random_{1};
};

TEST_F(ParticleSimulationTest, EmitsOnlyWhilePlayingAndTheBurstOncePerPlay) {
    ParticleSystem& fire = System();
    fire.loop = true;
    fire.burst = 10;
    fire.ratePerSecond = 60;
    fire.lifetime = 10;
    Run(0.5f);
    EXPECT_EQ(Count(), 0u) << "nothing before Play";

    fire.Play();
    Run(0.5f);
    EXPECT_NEAR(static_cast<double>(Count()), 10 + 30, 1) << "the burst and half a second at 60/s";

    fire.Stop();
    const size_t before = Count();
    Run(0.5f);
    EXPECT_EQ(Count(), before) << "stopping ends emission; the particles live on";
}

TEST_F(ParticleSimulationTest, OneShotSystemEmitsForItsDurationAndParticlesDieAtTheirAge) {
    ParticleSystem& burst = System();
    burst.loop = false;
    burst.duration = 0.25f;
    burst.burst = 0;
    burst.ratePerSecond = 40;
    burst.lifetime = 0.5f;
    burst.Play();
    Run(0.25f);
    EXPECT_NEAR(static_cast<double>(Count()), 10, 1);
    // Time now reaches 0.45 s, below the lifetime of 0.5 s, so none of the 10 has died and any
    // change would be a late emission.
    Run(0.2f, 0.25);
    EXPECT_NEAR(static_cast<double>(Count()), 10, 1) << "no emission after the duration";
    // At 0.55 s the particles born before 0.05 s are gone. The last were born by 0.25 s, so the
    // run to 1.05 s below clears them all.
    Run(0.1f, 0.45);
    EXPECT_LT(Count(), 10u) << "the first ones are past their lifetime";
    Run(0.5f, 0.55);
    EXPECT_EQ(Count(), 0u);
}

TEST_F(ParticleSimulationTest, ParticlesLeaveAlongTheEmittersPathAndFollowTheAcceleration) {
    ParticleSystem& fire = System();
    fire.ratePerSecond = 600;
    // With no speed of their own, particles are placed only by the emitter's path and the
    // acceleration.
    fire.speed = 0;
    fire.lifetime = 5;
    fire.acceleration = {0, 2, 0};
    fire.Play();
    // At 600 per second each step emits about 10 particles, enough to show gaps of about 0.1 along
    // the unit path.
    simulation_.Step(fire, {0, 0, 0}, kStep, kStep, random_);
    // The emitter falls a whole unit in one step: the new particles fill the way.
    simulation_.Step(fire, {0, -1, 0}, 2 * kStep, kStep, random_);
    float lowest = 0, highest = -1;
    for (const auto& p : simulation_.particles()) {
        lowest = std::min(lowest, p.position.y);
        highest = std::max(highest, p.position.y);
    }
    EXPECT_LE(lowest, -0.85f);
    EXPECT_GE(highest, -0.2f);
    Run(1.0f, 2 * kStep, {0, -1, 0});
    // Starting from rest, velocity is acceleration times age, whichever moment within a step the
    // particle was born.
    for (const auto& p : simulation_.particles()) EXPECT_NEAR(p.velocity.y, 2 * p.age, 1e-3f);
}

TEST_F(ParticleSimulationTest, ASystemThatKeepsEmittingStaysUnderTheCap) {
    ParticleSystem& fire = System();
    fire.ratePerSecond = 100000;
    fire.lifetime = 100;
    fire.Play();
    // This asks for 50000 particles and none grows old enough to die, so only the cap can end the
    // growth.
    Run(0.5f);
    EXPECT_EQ(Count(), ParticleSimulation::kMaxParticles);
}

TEST(TrailSimulation, KeepsPointsForItsTimeAndStartsAgainAfterATeleport) {
    TrailRenderer trail;
    trail.time = 0.25f;
    TrailSimulation simulation;
    double now = 0;
    for (int i = 0; i < 30; ++i) {
        now += kStep;
        simulation.Step(trail, {0, -0.1f * i, 0}, now);
    }
    // A point every frame, the oldest no older than the trail's time.
    EXPECT_EQ(simulation.points().size(), 15u);
    EXPECT_LT(now - simulation.points().front().time, trail.time);

    now += kStep;
    // The last point is at y = -2.9 and this is half the minimum distance from it. Nothing is
    // added while the oldest point expires, hence 14.
    simulation.Step(trail, {0, -2.9f + TrailSimulation::kMinDistance / 2, 0}, now);
    EXPECT_EQ(simulation.points().size(), 14u) << "a point too near the last is not kept";

    now += kStep;
    simulation.Step(trail, {0, 5, 0}, now);
    ASSERT_EQ(simulation.points().size(), 1u) << "a jump is a new start, not a streak";
    EXPECT_EQ(simulation.points().back().position, Vector3(0, 5, 0));
}

}  // namespace
