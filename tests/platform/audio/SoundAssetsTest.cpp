/*
 * Checks the game's WAV files themselves: size, length, loudness, that no two are alike, and how
 * they begin and end. The files are loaded through AudioClip, so the limits apply to mono 16-bit
 * samples. One-shots and the loop follow opposite rules at their edges, since a one-shot should
 * start and stop in silence while the loop has to run on.
 */
#include "platform/audio/AudioClip.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Leaves out fire_loop, which would fail the test for silent edges.
const std::vector<std::string> kOneShots = {"brick",      "ball_brick", "jump",
                                            "fire_start", "game_over",  "game_compl"};

fs::path SoundPath(const std::string& name) {
    return fs::path(RINGFALL_SOUNDS_DIR) / (name + ".wav");
}

// Root mean square of count samples beginning at from. The range must lie inside the clip and
// count must not be zero. Summing in double keeps the squares from overflowing an int.
double Rms(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = from; i < from + count; ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(count));
}

TEST(SoundAssetsTest, TheSevenSoundsAreShortAudibleAndDistinct) {
    std::vector<std::string> names = kOneShots;
    names.push_back("fire_loop");
    std::map<std::string, std::shared_ptr<const AudioClip>> clips;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_LT(fs::file_size(SoundPath(name)), 100u * 1024u);
        auto clip = AudioClip::LoadWav(SoundPath(name));
        EXPECT_EQ(clip->Name(), name);
        EXPECT_GE(clip->Duration(), 0.1);
        EXPECT_LE(clip->Duration(), 1.5);
        const auto& s = clip->Samples();
        // Compares magnitudes, so a deep negative swing counts as the peak too. Widening to int
        // lets -32768 be negated.
        const int peak = std::abs(int(*std::max_element(s.begin(), s.end(), [](auto a, auto b) {
            return std::abs(int(a)) < std::abs(int(b));
        })));
        EXPECT_GT(peak, 16000);
        clips[name] = clip;
    }
    for (auto a = clips.begin(); a != clips.end(); ++a) {
        // Starting after a compares each pair once and no clip with itself.
        for (auto b = std::next(a); b != clips.end(); ++b) {
            EXPECT_NE(a->second->Samples(), b->second->Samples()) << a->first << " " << b->first;
        }
    }
}

TEST(SoundAssetsTest, OneShotsBeginAndEndInSilence) {
    for (const std::string& name : kOneShots) {
        SCOPED_TRACE(name);
        auto clip = AudioClip::LoadWav(SoundPath(name));
        const auto& s = clip->Samples();
        EXPECT_LT(std::abs(int(s.front())), 300);
        EXPECT_LT(std::abs(int(s.back())), 300);
    }
}

// Played round and round, the end must run on into the start: no step larger than the clip's
// own steps, and no fade that would be heard as a dip once per lap.
TEST(SoundAssetsTest, FireLoopRepeatsWithoutASeam) {
    auto clip = AudioClip::LoadWav(SoundPath("fire_loop"));
    const auto& s = clip->Samples();
    std::vector<int> steps;
    for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    // The 99th percentile of the sorted steps: of 1000 steps it is the one at index 990. A few
    // extreme jumps therefore cannot raise the limit for the seam.
    const int usualStep = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::abs(s.front() - s.back()), usualStep);

    // One fiftieth of a second, 441 samples at 22050 Hz. Both edges must keep more than half the
    // loudness of the whole clip.
    const std::size_t edge = static_cast<std::size_t>(clip->SampleRate() / 50);
    const double whole = Rms(s, 0, s.size());
    EXPECT_GT(Rms(s, 0, edge), 0.5 * whole);
    EXPECT_GT(Rms(s, s.size() - edge, edge), 0.5 * whole);
}

}  // namespace
}  // namespace platform
