/*
 * Plays short square-wave tones through OpenAL sources and checks when they start, loop, pause,
 * stop and end. The fixture's tests go through AudioSource and AudioDevice with a clock moved by
 * hand; the later ones drive OpenAlBackend directly or force the fallback. A delayed start waits
 * on that clock, but a sound once started runs in real time, which is why the tests also sleep and
 * poll.
 */
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/OpenAlBackend.hpp"
#include "platform/core/Log.hpp"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;

// OpenAL Soft's "null" driver mixes in real time into nothing, so these tests run the real
// back-end on a machine without a sound card. OpenAL reads the setting on its first call.
const bool kNullDriver = setenv("ALSOFT_DRIVERS", "null", 1) == 0;

std::shared_ptr<const AudioClip> Tone(double seconds) {
    const int rate = 22050;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
    // The sign flips every 25 samples, so one period is 50 samples, or 441 Hz at this rate. The
    // sample count is truncated: 0.05 s gives 1102 samples.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 25) % 2 ? 8000 : -8000;
    return std::make_shared<const AudioClip>("tone", rate, std::move(samples));
}

// Waits up to two seconds of real time for the source to fall silent.
bool EndsWithinTwoSeconds(const AudioSource& source) {
    for (int i = 0; i < 200 && source.IsPlaying(); ++i) std::this_thread::sleep_for(10ms);
    return !source.IsPlaying();
}

class OpenAlTest : public ::testing::Test {
  protected:
    // The device's clock reads this through the captured `this`, so time stands still for the
    // device until a test assigns a new value.
    double now = 0.0;
    std::shared_ptr<AudioDevice> device;

    void SetUp() override {
        ASSERT_TRUE(kNullDriver);
        device = AudioDevice::Open({}, [this] { return now; });
        // Open can quietly hand back the silent back-end instead, as the last test shows; without
        // this check the tests could run against that one. A fatal failure here also keeps the
        // test body from running.
        ASSERT_STREQ(device->BackendName(), "openal");
    }
};

TEST_F(OpenAlTest, AOneShotPlaysThroughAndEnds) {
    AudioSource source(device, Tone(0.05));
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_TRUE(EndsWithinTwoSeconds(source));
}

TEST_F(OpenAlTest, ALoopPlaysUntilStopped) {
    AudioSource source(device, Tone(0.02));
    source.SetLoop(true);
    source.SetPitch(1.5f);
    source.SetVolume(0.3f);
    source.Play();
    // At pitch 1.5 one lap takes about 13 ms, so a sound still playing after 150 ms must have
    // looped many times.
    std::this_thread::sleep_for(150ms);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(OpenAlTest, TurningLoopOffLetsTheSoundEnd) {
    AudioSource source(device, Tone(0.03));
    source.SetLoop(true);
    source.Play();
    std::this_thread::sleep_for(100ms);
    // The change has to reach a sound that is already running, after about three laps; the lap
    // under way may finish.
    source.SetLoop(false);
    EXPECT_TRUE(EndsWithinTwoSeconds(source));
}

TEST_F(OpenAlTest, ADelayedStartBeginsAtTheFrameItIsDue) {
    AudioSource source(device, Tone(0.02));
    source.SetLoop(true);
    source.PlayDelayed(0.2);
    // The start is due at 0.2. At 0.1 the source is only waiting, yet counts as playing; the
    // update at 0.25 is the first one past the due time and starts the sound.
    now = 0.1;
    device->Update();
    EXPECT_TRUE(source.IsPlaying());
    now = 0.25;
    device->Update();
    // Still going long after one lap: the loop really runs on the device.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(OpenAlTest, CopiesOverlapAndGiveTheirSourcesBack) {
    AudioSource original(device, Tone(0.5));
    original.Play();
    // Far more plays than OpenAL has sources: each copy must hand its source back.
    for (int i = 0; i < 600; ++i) {
        // The copy dies at the end of each pass while still playing, so its destructor has to
        // release the voice. The original does not loop, so all 600 passes must fit within its
        // half second.
        AudioSource copy = original;
        copy.Play();
        ASSERT_TRUE(copy.IsPlaying()) << "copy " << i;
        ASSERT_TRUE(original.IsPlaying());
    }
    EXPECT_EQ(device->VoiceCount(), 1u);
}

TEST_F(OpenAlTest, TwoDevicesPlayAtOnce) {
    auto second = AudioDevice::Open({}, [this] { return now; });
    ASSERT_STREQ(second->BackendName(), "openal");
    AudioSource first(device, Tone(0.02));
    AudioSource other(second, Tone(0.02));
    first.SetLoop(true);
    other.SetLoop(true);
    first.Play();
    other.Play();
    EXPECT_TRUE(first.IsPlaying());
    EXPECT_TRUE(other.IsPlaying());
    // OpenAL calls act on whichever context is current, so each device must select its own before
    // touching a source; otherwise this stop could miss `first` or hit `other`.
    first.Stop();
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_TRUE(other.IsPlaying());
}

TEST(OpenAlBackendTest, DestroyingAVoiceDeletesItsSource) {
    ASSERT_TRUE(kNullDriver);
    OpenAlBackend backend("");
    const VoiceId voice = backend.CreateVoice();
    ASSERT_NE(voice, 0u);
    // The voice id doubles as the OpenAL source name, so the library itself can be asked whether
    // the source exists. That query needs the back-end's context to be current still.
    EXPECT_TRUE(alIsSource(voice));
    backend.DestroyVoice(voice);
    EXPECT_FALSE(alIsSource(voice));
}

// A pause holds every sound where it is, however long it lasts; a sound stopped meanwhile
// stays stopped when the rest play on.
TEST(OpenAlBackendTest, APauseHoldsTheSoundsAndTheResumeLetsThemEnd) {
    ASSERT_TRUE(kNullDriver);
    OpenAlBackend backend("");
    const VoiceId held = backend.CreateVoice();
    const VoiceId stopped = backend.CreateVoice();
    ASSERT_TRUE(backend.Start(held, Tone(0.05), {}, 0));
    ASSERT_TRUE(backend.Start(stopped, Tone(0.05), {}, 0));
    backend.SetPaused(true);
    // Stopped during the pause, so the resume must restart only what is still held and not every
    // voice.
    backend.Stop(stopped);
    std::this_thread::sleep_for(150ms);
    // The query leaves the variable alone if it fails, so it starts with a value that would fail
    // the check below.
    ALint state = AL_STOPPED;
    alGetSourcei(held, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PAUSED);
    // AL_PAUSED has to count as playing, or the owner would take a held sound for a finished one.
    // The sleep was three times the sound's length, so without the pause it would have ended.
    EXPECT_TRUE(backend.IsPlaying(held, 0)) << "held, not ended";
    backend.SetPaused(false);
    EXPECT_FALSE(backend.IsPlaying(stopped, 0));
    bool ended = false;
    for (int i = 0; i < 200 && !ended; ++i) {
        std::this_thread::sleep_for(10ms);
        ended = !backend.IsPlaying(held, 0);
    }
    EXPECT_TRUE(ended);
}

TEST(OpenAlBackendTest, ADeviceThatCannotOpenFallsBackToNullWithOneWarning) {
    ASSERT_TRUE(kNullDriver);
    std::vector<std::pair<LogLevel, std::string>> lines;
    Log::Sink previous = Log::SetSink(
        [&](LogLevel level, std::string_view message) { lines.emplace_back(level, message); });
    auto device =
        AudioDevice::Open({.headless = false, .deviceName = "no such card"}, [] { return 0.0; });
    // The sink refers to the local `lines`, so the earlier sink goes back before any assertion can
    // leave the function.
    Log::SetSink(previous);

    EXPECT_STREQ(device->BackendName(), "null");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, LogLevel::Warning);
    EXPECT_NE(lines[0].second.find("no such card"), std::string::npos) << lines[0].second;

    AudioSource source(device, Tone(0.5));
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
}

}  // namespace
}  // namespace platform
