/*
 * Checks the timing, settings and voice use of AudioSource on the null back-end. The device reads
 * its time from the fixture's now, so tests move the clock by assigning to it and need no real
 * waiting. Sources share the device, take a voice from it when they first play and give it back
 * when destroyed. A start observer records the starts, and device->Update plays the part of the
 * frame loop that serves delayed ones.
 */
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/NullAudioBackend.hpp"
#include "platform/core/Log.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

// 500 samples at 1 kHz: half a second at pitch 1.
std::shared_ptr<const AudioClip> HalfSecondClip(const std::string& name = "half") {
    return std::make_shared<const AudioClip>(name, 1000, std::vector<std::int16_t>(500, 100));
}

class NullAudioTest : public ::testing::Test {
  protected:
    // Declared before device, because members are initialized in order and the device's clock
    // reads this value.
    double now = 0.0;
    std::shared_ptr<AudioDevice> device = AudioDevice::Open(
        AudioDeviceOptions{.headless = true, .deviceName = ""}, [this] { return now; });
    std::vector<AudioStartEvent> starts;

    void SetUp() override {
        device->SetStartObserver([this](const AudioStartEvent& e) { starts.push_back(e); });
    }

    // Named so that observer events and warnings can be matched to it. Its clip lasts half a
    // second at pitch 1, which the end times in these tests build on.
    AudioSource Source(const std::string& name = "sound") {
        AudioSource source(device, HalfSecondClip());
        source.SetName(name);
        return source;
    }

    // Is-playing at each of `checks` (time, expected), moving the clock forward.
    void ExpectPlayingAt(const AudioSource& source,
                         const std::vector<std::pair<double, bool>>& checks) {
        for (const auto& [time, playing] : checks) {
            now = time;
            EXPECT_EQ(source.IsPlaying(), playing) << "at t=" << time;
        }
    }

    // Playing a microsecond before `end`, silent a microsecond after.
    void ExpectEndsAt(const AudioSource& source, double end) {
        // The exact end is left out, since rounding could put it on either side.
        ExpectPlayingAt(source, {{end - 1e-6, true}, {end + 1e-6, false}});
    }
};

TEST_F(NullAudioTest, HeadlessRunsUseTheNullBackEnd) {
    EXPECT_STREQ(device->BackendName(), "null");
}

TEST_F(NullAudioTest, PlayingLastsTheClipsDurationOverPitch) {
    struct Case {
        float pitch;
        double end;
    };
    // The end is 0.5 s divided by the pitch, so pitch 1.25 gives 0.4 s.
    for (const Case& c : {Case{1.0f, 0.5}, Case{2.0f, 0.25}, Case{0.5f, 1.0}, Case{1.25f, 0.4}}) {
        SCOPED_TRACE(c.pitch);
        // Starting away from zero shows that the end is counted from Play and not from the clock's
        // origin.
        now = 10.0;
        AudioSource source = Source();
        source.SetPitch(c.pitch);
        EXPECT_FALSE(source.IsPlaying());
        source.Play();
        // Asked many times in between, so rounding may not add up to a late or early end.
        for (double t = 10.0; t < 10.0 + c.end - 1e-6; t += 0.01) {
            now = t;
            ASSERT_TRUE(source.IsPlaying()) << "at t=" << t;
        }
        ExpectEndsAt(source, 10.0 + c.end);
        ExpectPlayingAt(source, {{20.0, false}});
    }
}

TEST_F(NullAudioTest, ChangesWhilePlayingTakeEffectFromThatMoment) {
    AudioSource slowed = Source();
    slowed.Play();
    now = 0.25;
    slowed.SetPitch(0.5f);  // the second half of the clip now takes 0.5 s
    // Half the clip, 0.25 s, is left at the change and takes 0.25 / 0.5 = 0.5 s, so the end is
    // 0.25 + 0.5.
    ExpectEndsAt(slowed, 0.75);

    now = 0.0;
    AudioSource looped = Source();
    looped.SetLoop(true);
    looped.Play();
    ExpectPlayingAt(looped, {{0.5, true}, {100.0, true}});
    now = 100.1;
    looped.SetLoop(false);  // 0.1 s into a lap: the lap plays out
    // Laps last 0.5 s, so the one running at 100.1 began at 100.0 and ends at 100.5.
    ExpectEndsAt(looped, 100.5);

    now = 0.0;
    AudioSource muted = Source();
    // Mute silences the sound but must not shorten or stop its playing time.
    muted.SetMute(true);
    muted.Play();
    ExpectEndsAt(muted, 0.5);
}

TEST_F(NullAudioTest, StopEndsPlaybackAndPlayRestartsIt) {
    AudioSource source = Source();
    source.SetLoop(true);
    source.Play();
    now = 3.0;
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    // Stopping a source that is already silent must change nothing.
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());

    // With the loop still on, the source would not fall silent and the end check below would fail.
    source.SetLoop(false);
    source.Play();
    now = 3.4;
    // Playing again starts the clip from its beginning: the end is 3.4 + 0.5 = 3.9, not 3.5 as for
    // the first play.
    source.Play();
    ExpectEndsAt(source, 3.9);
}

TEST_F(NullAudioTest, DelayedPlayWaitsAsPlayingThenPlaysInFull) {
    AudioSource source = Source();
    source.PlayDelayed(0.2);
    ExpectPlayingAt(source, {{0.0, true}, {0.19, true}});
    // The 0.2 s wait and the whole 0.5 s clip add up to 0.7.
    ExpectEndsAt(source, 0.7);

    // Served late by the frame loop, the start still counts from when it was due.
    now = 1.0;
    source.PlayDelayed(0.2);
    now = 1.45;
    device->Update();
    // Due at 1.2, the sound ends at 1.7. Counting from the late Update at 1.45 would give 1.95.
    ExpectEndsAt(source, 1.7);
}

TEST_F(NullAudioTest, StopCancelsADelayedPlay) {
    AudioSource source = Source();
    // Looping makes a start that slips past Stop audible at all later checks, even at 5.0.
    source.SetLoop(true);
    source.PlayDelayed(0.2);
    now = 0.1;
    source.Stop();
    for (double t : {0.1, 0.2, 0.3, 5.0}) {
        now = t;
        // Update is what would begin a delayed sound that has come due, so it has to run before
        // each check.
        device->Update();
        EXPECT_FALSE(source.IsPlaying()) << "at t=" << t;
    }
}

TEST_F(NullAudioTest, ReplayDuringTheDelayReplacesTheWait) {
    AudioSource source = Source();
    source.PlayDelayed(0.2);
    now = 0.1;
    source.Play();
    // The new play runs from 0.1 to 0.6. If the old wait had survived, its start at 0.2 would
    // carry the sound on to 0.7.
    ExpectEndsAt(source, 0.6);
}

TEST_F(NullAudioTest, NonPositiveDelaysPlayNow) {
    // NaN compares false with everything, so it must end up on the same path as zero and negative
    // delays.
    for (double delay : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(delay);
        now = 0.0;
        AudioSource source = Source();
        source.PlayDelayed(delay);
        ExpectEndsAt(source, 0.5);
        ASSERT_FALSE(starts.empty());
        // The observer gets a delay of 0, not the value that was passed in.
        EXPECT_EQ(starts.back().delay, 0.0);
    }
}

TEST_F(NullAudioTest, CopiesTakeSettingsButPlayOnTheirOwn) {
    AudioSource original = Source("jump");
    original.SetPitch(1.5f);
    original.SetVolume(0.25f);
    original.SetLoop(true);
    original.Play();

    // The copy takes the settings and shares the clip, but not the running playback, so it starts
    // out silent.
    AudioSource copy = original;
    EXPECT_EQ(copy.Name(), "jump");
    EXPECT_EQ(copy.Clip(), original.Clip());
    EXPECT_EQ(copy.Pitch(), 1.5f);
    EXPECT_EQ(copy.Volume(), 0.25f);
    EXPECT_TRUE(copy.Loop());
    EXPECT_FALSE(copy.IsPlaying());

    copy.SetLoop(false);
    copy.SetPitch(2.0f);
    copy.Play();
    // Stopping the original while the copy plays shows that each has a voice of its own.
    original.Stop();
    EXPECT_FALSE(original.IsPlaying());
    ExpectEndsAt(copy, 0.25);
    EXPECT_EQ(original.Pitch(), 1.5f);
    EXPECT_TRUE(original.Loop());
}

TEST_F(NullAudioTest, AssigningACopyStopsWhatWasPlaying) {
    AudioSource target = Source("a");
    target.Play();
    AudioSource other = Source("b");
    other.SetPitch(2.0f);
    // Assignment ends the target's own sound and takes over the other's settings. The next play
    // therefore lasts 0.5 / 2 = 0.25 s.
    target = other;
    EXPECT_FALSE(target.IsPlaying());
    EXPECT_EQ(target.Name(), "b");
    target.Play();
    ExpectEndsAt(target, 0.25);
}

TEST_F(NullAudioTest, VoicesAreTakenOnFirstPlayAndGivenBackOnDestruction) {
    {
        // Eight copies of one source that has not played, so none of them holds a voice yet.
        std::vector<AudioSource> sources(8, Source());
        EXPECT_EQ(device->VoiceCount(), 0u);
        for (AudioSource& source : sources) source.Play();
        EXPECT_EQ(device->VoiceCount(), 8u);
        // A second play reuses the voice the source already has.
        sources.front().Play();
        EXPECT_EQ(device->VoiceCount(), 8u);

        // A move takes the voice and its running sound along, so dropping the emptied source frees
        // nothing.
        AudioSource moved = std::move(sources.back());
        sources.pop_back();
        EXPECT_EQ(device->VoiceCount(), 8u);
        EXPECT_TRUE(moved.IsPlaying());

        // The target gives up its own voice before it takes the moved one, which brings eight down
        // to seven.
        sources.front() = std::move(moved);
        EXPECT_EQ(device->VoiceCount(), 7u);
        EXPECT_TRUE(sources.front().IsPlaying());
    }
    EXPECT_EQ(device->VoiceCount(), 0u);
}

TEST_F(NullAudioTest, TheObserverSeesEveryStartWithItsSettings) {
    AudioSource fire = Source("fire_loop");
    fire.SetLoop(true);
    fire.PlayDelayed(0.2);
    AudioSource brick = Source("brick");
    brick.SetPitch(1.06f);
    brick.Play();

    // Both starts are reported at once, at time zero. The delayed one carries its delay and does
    // not wait until it is due.
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].source, "fire_loop");
    EXPECT_EQ(starts[0].clip, "half");
    EXPECT_TRUE(starts[0].loop);
    EXPECT_DOUBLE_EQ(starts[0].delay, 0.2);
    EXPECT_EQ(starts[1].source, "brick");
    EXPECT_FLOAT_EQ(starts[1].pitch, 1.06f);
    EXPECT_FALSE(starts[1].loop);
    EXPECT_EQ(starts[1].delay, 0.0);

    // The delayed start coming due is the same start, not a second one.
    now = 1.0;
    device->Update();
    EXPECT_EQ(starts.size(), 2u);
}

TEST_F(NullAudioTest, PlayWithoutAClipWarnsAndPlaysNothing) {
    std::vector<std::string> warnings;
    Log::Sink previous = Log::SetSink([&](LogLevel level, std::string_view message) {
        if (level == LogLevel::Warning) warnings.emplace_back(message);
    });
    AudioSource source(device);
    source.SetName("silent");
    source.Play();
    // Put back before the assertions: a failing ASSERT leaves the test early, and the sink refers
    // to the local warnings list.
    Log::SetSink(previous);

    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(starts.empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("silent"), std::string::npos);
}

TEST_F(NullAudioTest, SettingsAreHeldToTheirRanges) {
    struct Case {
        float given;
        float pitch;
        float volume;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Values outside the range move to the nearest limit, and NaN keeps the 0.5 set beforehand. At
    // 3.0 the two ranges differ: the pitch accepts it, while the volume stops at 1.
    for (const Case& c :
         {Case{0.0f, AudioSource::kMinPitch, 0.0f}, Case{-2.0f, AudioSource::kMinPitch, 0.0f},
          Case{0.7f, 0.7f, 0.7f}, Case{3.0f, 3.0f, 1.0f}, Case{inf, AudioSource::kMaxPitch, 1.0f},
          Case{nan, 0.5f, 0.5f}}) {
        SCOPED_TRACE(c.given);
        AudioSource source = Source();
        source.SetPitch(0.5f);
        source.SetVolume(0.5f);
        source.SetPitch(c.given);
        source.SetVolume(c.given);
        EXPECT_EQ(source.Pitch(), c.pitch);
        EXPECT_EQ(source.Volume(), c.volume);
    }
}

TEST(AudioDeviceTest, NeedsABackEndAndAClock) {
    EXPECT_THROW(AudioDevice(std::make_unique<NullAudioBackend>(), nullptr), std::invalid_argument);
    EXPECT_THROW(AudioDevice(nullptr, [] { return 0.0; }), std::invalid_argument);
    EXPECT_THROW(AudioSource(nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace platform
