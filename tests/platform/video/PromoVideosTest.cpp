/*
 * Decodes the .mp4 files of the promotion folder from start to end, twice each, and checks that
 * they are small, last two to six seconds and carry sound as long as their pictures. A pass pulls
 * items from Next() until it gets the empty one, and Rewind() then prepares the next pass.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/video/VideoDecoder.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The demo promotion videos play in the player as they are committed: a few seconds of
// pictures with sound, twice over as a loop does.
TEST(PromoVideos, EachPlaysThroughTwiceWithSound) {
    int videos = 0;
    for (const auto& entry : fs::directory_iterator(RINGFALL_PROMO_DIR)) {
        if (entry.path().extension() != ".mp4") continue;
        ++videos;
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_LT(entry.file_size(), 200u * 1024u) << "small files";
        VideoDecoder decoder(entry.path().string(), true);
        ASSERT_TRUE(decoder.Audio());
        for (int pass = 0; pass < 2; ++pass) {
            int frames = 0;
            double soundSamples = 0;
            for (;;) {
                VideoDecoder::Item item = decoder.Next();
                if (std::holds_alternative<std::monostate>(item)) break;
                if (std::holds_alternative<VideoFrame>(item)) ++frames;
                if (auto* chunk = std::get_if<AudioChunk>(&item)) {
                    soundSamples += static_cast<double>(chunk->samples.size());
                }
            }
            const double seconds = frames / decoder.FrameRate();
            EXPECT_GE(seconds, 2.0);
            EXPECT_LE(seconds, 6.0);
            // The samples of the channels are counted together, so the sum is divided by the
            // channels first: 264600 samples in 2 channels at 44100 Hz last 3 seconds.
            EXPECT_NEAR(soundSamples / decoder.Audio()->channels / decoder.Audio()->sampleRate,
                        seconds, 0.1);
            decoder.Rewind();
        }
    }
    // Without this count an empty folder would pass, since the loop would check nothing.
    EXPECT_GE(videos, 2);
}

}  // namespace
}  // namespace platform
