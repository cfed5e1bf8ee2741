/*
 * Feeds chunks of sound to a VideoSound and watches its queue drain in real time, run dry and
 * start again.
 */
#include "platform/video/VideoSound.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "VideoTestFiles.hpp"

namespace platform {
namespace {

// Set before main() runs, ahead of the first OpenAL call in the test.
const bool kNullDriver = setenv("ALSOFT_DRIVERS", "null", 1) == 0;

TEST(VideoSound, PlaysWhatIsQueuedAndDrainsInRealTime) {
    ASSERT_TRUE(kNullDriver);
    VideoSound sound(AudioFormat{.sampleRate = 8000, .channels = 2});
    AudioChunk chunk;
    // These are 4000 values, 2000 for each channel, so two chunks queue half a second.
    chunk.samples.assign(8000 * 2 / 4, 1000);  // a quarter of a second, stereo
    sound.Queue(chunk);
    sound.Queue(chunk);
    EXPECT_TRUE(sound.IsPlaying());
    EXPECT_NEAR(sound.QueuedSeconds(), 0.5, 0.05);

    EXPECT_TRUE(testing_video::WaitFor([&] { return sound.QueuedSeconds() < 0.3; }));

    // Run dry, then fed again: it plays again.
    EXPECT_TRUE(testing_video::WaitFor([&] { return !sound.IsPlaying(); }));
    EXPECT_EQ(sound.QueuedSeconds(), 0.0);
    sound.Queue(chunk);
    EXPECT_TRUE(sound.IsPlaying());
}

}  // namespace
}  // namespace platform
