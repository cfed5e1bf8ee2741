/*
 * Plays sounds through SoundManager in a running Scene and judges them by two traces: the start
 * events from the audio device and the number of children under the player object. Each clip's own
 * source is a child named after the clip, while an overlapping or pitched play adds a copy as a
 * further child that is removed later. Run advances scene time frame by frame, which lets a test
 * wait for that removal.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "services/SoundManager.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Scene.hpp"

using platform::GameObject;
using platform::SoundSource;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A sound player with one-second clips named after the game's sounds ("fire_loop" loops).
class SoundManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Muting goes through a static call and not through an instance, so it is put into a known
        // state before each test.
        SoundManager::MuteSFX(false);
        scene.Service<platform::AudioService>().device()->SetStartObserver(
            [this](const platform::AudioStartEvent& event) { starts.push_back(event); });
        player = scene.CreateObject("sounds");
        // The player is activated only once the component and its three child sources exist, and
        // one frame runs before a test plays anything.
        player->SetActive(false);
        player->AddComponent<SoundManager>();
        for (const char* name : {"brick", "jump", "fire_loop"}) {
            auto clip = std::make_shared<const platform::AudioClip>(
                name, 1000, std::vector<std::int16_t>(1000, 100));
            auto* source = scene.CreateObject(name, player)->AddComponent<SoundSource>(clip);
            source->source().SetLoop(std::string(name) == "fire_loop");
        }
        player->SetActive(true);
        scene.Frame(kFrame);
    }
    SoundSource* SceneSource(const std::string& name) {
        return player->FindChild(name)->GetComponent<SoundSource>();
    }
    // Takes off the three sources made in SetUp. The result is unsigned and would wrap if one of
    // those were ever removed.
    size_t Copies() const { return player->childCount() - 3; }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) scene.Frame(kFrame);
    }

    platform::Scene scene;
    GameObject* player = nullptr;
    std::vector<platform::AudioStartEvent> starts;
};

TEST_F(SoundManagerTest, UnknownNameIsRefused) {
    EXPECT_FALSE(SoundManager::Play("missing", 0));
    EXPECT_FALSE(SoundManager::PlayPitch("missing", 2, 0));
    EXPECT_FALSE(SoundManager::Stop("missing"));
    EXPECT_TRUE(starts.empty());
}

TEST_F(SoundManagerTest, RepeatWhilePlayingOverlapsFromACopyThatGoesTwoSecondsLater) {
    EXPECT_TRUE(SoundManager::Play("jump", 0));
    EXPECT_EQ(Copies(), 0u);
    EXPECT_TRUE(SoundManager::Play("jump", 0));
    EXPECT_EQ(Copies(), 1u);
    EXPECT_EQ(starts.size(), 2u);
    // The copy is still there 1.9 s after it was made and gone at about 2.1 s, which brackets the
    // two seconds without depending on an exact frame.
    Run(1.9f);
    EXPECT_EQ(Copies(), 1u);
    Run(0.2f);
    EXPECT_EQ(Copies(), 0u);
}

TEST_F(SoundManagerTest, PitchedPlayAlwaysUsesACopyWithTheFactorApplied) {
    SceneSource("brick")->source().SetPitch(0.5f);
    EXPECT_TRUE(SoundManager::PlayPitch("brick", 1.12f, 0));
    EXPECT_TRUE(SoundManager::PlayPitch("brick", 1.18f, 0));
    EXPECT_FALSE(SceneSource("brick")->source().IsPlaying());
    ASSERT_EQ(starts.size(), 2u);
    // The factor multiplies the scene source's own pitch: 0.5 times 1.12 is 0.56, and 0.5 times
    // 1.18 is 0.59. The second copy starts again from 0.5, not from the first copy's pitch.
    EXPECT_FLOAT_EQ(starts[0].pitch, 0.56f);
    EXPECT_FLOAT_EQ(starts[1].pitch, 0.59f);
    EXPECT_EQ(Copies(), 2u);
}

TEST_F(SoundManagerTest, StopEndsOnlyTheSceneSourceNotItsDelayedCopy) {
    SoundManager::Play("fire_loop", 0.2f);
    // Outlasts the 0.2 s delay, so the loop is sounding when the second play comes and a copy is
    // needed.
    Run(0.3f);
    SoundManager::Play("fire_loop", 0.2f);
    ASSERT_EQ(Copies(), 1u);
    // Children 0 to 2 are the scene sources, so the first copy is child 3.
    SoundSource* copy = player->GetChild(3)->GetComponent<SoundSource>();
    EXPECT_TRUE(SoundManager::Stop("fire_loop"));
    EXPECT_FALSE(SceneSource("fire_loop")->source().IsPlaying());
    EXPECT_TRUE(copy->source().IsPlaying());
    EXPECT_NEAR(starts.back().delay, 0.2, 1e-6);
    Run(2.3f);
    EXPECT_EQ(Copies(), 0u) << "the copy goes 2.2 s after it was made";
}

TEST_F(SoundManagerTest, MutedRefusesEverythingAndLeavesRunningSoundsAlone) {
    SoundManager::Play("fire_loop", 0);
    SoundManager::MuteSFX(true);
    EXPECT_FALSE(SoundManager::Play("jump", 0));
    EXPECT_FALSE(SoundManager::PlayPitch("brick", 1, 0));
    EXPECT_FALSE(SoundManager::Stop("fire_loop"));
    // Longer than the one-second clip, so a source still playing afterwards has looped on through
    // the mute and the refused Stop.
    Run(1.5f);
    EXPECT_TRUE(SceneSource("fire_loop")->source().IsPlaying());
    SoundManager::MuteSFX(false);
    EXPECT_TRUE(SoundManager::Stop("fire_loop"));
    EXPECT_FALSE(SceneSource("fire_loop")->source().IsPlaying());
}

}  // namespace
