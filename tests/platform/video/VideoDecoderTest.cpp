/*
 * Pulls a VideoDecoder through whole files on the calling thread and compares the pictures, times,
 * sound and failures with what the test files hold. DecodeAll empties the decoder into two lists,
 * which the tests then measure against the counter constants and CounterFrameOf. The last two
 * tests go through one list of broken files, first with the decoder and then with VideoFault, so a
 * name added to one list belongs in the other.
 */
#include "platform/video/VideoDecoder.hpp"

#include <gtest/gtest.h>

#include "VideoTestFiles.hpp"
#include "platform/video/VideoCheck.hpp"

namespace platform {
namespace {

using namespace testing_video;

// The order between pictures and sound is lost here; within each list the decoder's order is kept.
struct Decoded {
    std::vector<VideoFrame> frames;
    std::vector<AudioChunk> sound;
};

// An item that is neither a picture nor a sound chunk marks the end. The contents are moved out of
// the item, so the pixels are not copied.
Decoded DecodeAll(VideoDecoder& decoder) {
    Decoded out;
    for (;;) {
        VideoDecoder::Item item = decoder.Next();
        if (auto* frame = std::get_if<VideoFrame>(&item)) {
            out.frames.push_back(std::move(*frame));
        } else if (auto* chunk = std::get_if<AudioChunk>(&item)) {
            out.sound.push_back(std::move(*chunk));
        } else {
            return out;
        }
    }
}

TEST(VideoDecoder, GivesEveryFrameInOrderWithItsTimeAndPicture) {
    VideoDecoder decoder(TestFile("counter.mp4"), false);
    EXPECT_EQ(decoder.Width(), 64);
    EXPECT_EQ(decoder.Height(), 48);
    EXPECT_DOUBLE_EQ(decoder.FrameRate(), kCounterFrameRate);
    EXPECT_FALSE(decoder.Audio());

    const Decoded decoded = DecodeAll(decoder);
    // Stops the test on a wrong count, as the loop below indexes by frame number.
    ASSERT_EQ(decoded.frames.size(), static_cast<std::size_t>(kCounterFrames));
    EXPECT_TRUE(decoded.sound.empty());
    for (int n = 0; n < kCounterFrames; ++n) {
        const VideoFrame& frame = decoded.frames[static_cast<std::size_t>(n)];
        SCOPED_TRACE(n);
        // Frame 3 is due at 3 / 10 = 0.3 s.
        EXPECT_NEAR(frame.time, n / kCounterFrameRate, 1e-6);
        ASSERT_EQ(frame.pixels.size(), 64u * 48u * 4u);
        EXPECT_EQ(CounterFrameOf(frame.pixels), n);
        // Byte 3 is the alpha of the first RGBA pixel.
        EXPECT_EQ(frame.pixels[3], 255) << "opaque";
    }
}

TEST(VideoDecoder, GivesTrackZeroSoundAsSixteenBitSamplesAtTheStreamRate) {
    VideoDecoder decoder(TestFile("counter.mp4"), true);
    ASSERT_TRUE(decoder.Audio());
    EXPECT_EQ(decoder.Audio()->sampleRate, 22050);
    EXPECT_EQ(decoder.Audio()->channels, 1);

    const Decoded decoded = DecodeAll(decoder);
    EXPECT_EQ(decoded.frames.size(), static_cast<std::size_t>(kCounterFrames));
    std::size_t samples = 0;
    std::int16_t loudest = 0;
    for (const AudioChunk& chunk : decoded.sound) {
        samples += chunk.samples.size();
        for (std::int16_t s : chunk.samples) loudest = std::max<std::int16_t>(loudest, s);
    }
    // With one channel, samples divided by the rate are seconds: 20948 to 23152 samples pass.
    EXPECT_NEAR(static_cast<double>(samples) / 22050, 1.0, 0.05);
    EXPECT_GT(loudest, 1000) << "the tone is heard, not silence";
}

TEST(VideoDecoder, RewindStartsTheFileAgain) {
    VideoDecoder decoder(TestFile("counter.mp4"), true);
    const Decoded first = DecodeAll(decoder);
    // The decoder has already run to its end here, so Rewind must also work from that state.
    decoder.Rewind();
    const Decoded second = DecodeAll(decoder);
    ASSERT_EQ(second.frames.size(), first.frames.size());
    EXPECT_EQ(second.frames.front().time, 0.0);
    EXPECT_EQ(CounterFrameOf(second.frames.front().pixels), 0);
    // Compares the number of chunks, not of samples.
    EXPECT_EQ(second.sound.size(), first.sound.size());
}

// What the player relies on: the failure comes as a VideoError, when opening or while reading.
TEST(VideoDecoder, FilesThatAreNotWholeVideosFailWithAVideoError) {
    for (const char* name : {"missing.mp4", "empty.mp4", "not-a-video.txt", "tone.wav",
                             "counter-cut.mp4", "counter-faststart-cut.mp4"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(
            {
                VideoDecoder decoder(TestFile(name), true);
                DecodeAll(decoder);
            },
            VideoError);
    }
}

// The check before a video is offered finds what a player would find only part of the way in.
TEST(VideoDecoder, TheCheckFindsEveryFileThatDoesNotPlayThrough) {
    EXPECT_EQ(VideoFault(TestFile("counter.mp4")), std::nullopt);
    for (const char* name : {"missing.mp4", "empty.mp4", "not-a-video.txt", "tone.wav",
                             "counter-cut.mp4", "counter-faststart-cut.mp4"}) {
        SCOPED_TRACE(name);
        const std::optional<std::string> fault = VideoFault(TestFile(name));
        // Must stop on an empty optional, since the next line reads through it.
        ASSERT_TRUE(fault);
        EXPECT_FALSE(fault->empty());
    }
}

}  // namespace
}  // namespace platform
