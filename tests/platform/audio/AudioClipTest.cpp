/*
 * Checks that AudioClip loads WAV files as mono 16-bit samples, rejects files it cannot use and
 * computes its duration. The helpers build the WAV bytes by hand, and the fixture writes them into
 * a temporary directory that is removed after each test. Clips built straight from samples are
 * tested without files.
 */
#include "platform/audio/AudioClip.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Writes the low byte first, as WAV files need: 8000 is 0x1F40, so four bytes come out as 40 1F 00
// 00.
void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A canonical PCM WAV file around the given frames.
std::string Wav(int channels, int bits, int rate, const std::string& frames) {
    std::string out = "RIFF";
    // The size field counts what follows it: 4 bytes of "WAVE", 24 of the format chunk and 8 of
    // the data chunk's header make 36, plus the frames.
    PutLe(out, static_cast<std::uint32_t>(36 + frames.size()), 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, static_cast<std::uint32_t>(channels), 2);
    PutLe(out, static_cast<std::uint32_t>(rate), 4);
    // Bytes per second: 16-bit stereo at 8000 Hz gives 8000 * 2 * 16 / 8 = 32000.
    PutLe(out, static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
    PutLe(out, static_cast<std::uint32_t>(channels * bits / 8), 2);
    PutLe(out, static_cast<std::uint32_t>(bits), 2);
    out += "data";
    PutLe(out, static_cast<std::uint32_t>(frames.size()), 4);
    return out + frames;
}

std::string Pcm16(const std::vector<int>& values) {
    std::string out;
    // The cast to 16 bits wraps negatives to two's complement: -1000 becomes 64536, stored as 18
    // FC.
    for (int v : values) PutLe(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(v)), 2);
    return out;
}

class WavFileTest : public ::testing::Test {
  protected:
    fs::path dir;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ringfall-wav-XXXXXX").string();
        // mkdtemp creates the directory and replaces the X's inside pattern, so pattern holds the
        // real path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path Write(const std::string& name, const std::string& bytes) {
        fs::path path = dir / name;
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before a test opens the path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(WavFileTest, LoadsAnyPcmLayoutAsMono16) {
    struct Case {
        std::string name;
        int channels;
        int bits;
        std::string frames;
        std::vector<int> expected;
    };
    // Stereo frames are averaged: 1000 and 3000 give 2000. Eight-bit samples are unsigned around
    // 0x80, so 0xff becomes (255 - 128) * 256 = 32512 and 0x00 becomes -32768.
    const std::vector<Case> cases = {
        {"mono16", 1, 16, Pcm16({0, 1000, -1000, 32767, -32768}), {0, 1000, -1000, 32767, -32768}},
        {"stereo16", 2, 16, Pcm16({1000, 3000, -2000, 2000, 8000, 8000}), {2000, 0, 8000}},
        {"mono8", 1, 8, std::string{'\x80', '\xff', '\x00', '\xc0'}, {0, 32512, -32768, 16384}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip =
            AudioClip::LoadWav(Write(c.name + ".wav", Wav(c.channels, c.bits, 8000, c.frames)));
        EXPECT_EQ(clip->Name(), c.name);
        EXPECT_EQ(clip->SampleRate(), 8000);
        ASSERT_EQ(clip->Samples().size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            // SDL converts through floating point, which may shift a sample by a step or two.
            EXPECT_NEAR(clip->Samples()[i], c.expected[i], 2) << "sample " << i;
        }
        EXPECT_DOUBLE_EQ(clip->Duration(), static_cast<double>(c.expected.size()) / 8000.0);
    }
}

TEST_F(WavFileTest, UnreadableFilesThrowNamingTheFile) {
    // The cut file ends at byte 30, inside the format chunk. The last file has a valid header but
    // no samples, which must fail as well.
    const std::vector<fs::path> paths = {
        dir / "missing.wav",
        Write("text.wav", "this is no sound"),
        Write("cut.wav", Wav(1, 16, 8000, Pcm16({1, 2, 3, 4})).substr(0, 30)),
        Write("empty.wav", Wav(1, 16, 8000, "")),
    };
    for (const fs::path& path : paths) {
        SCOPED_TRACE(path.string());
        try {
            AudioClip::LoadWav(path);
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos)
                << error.what();
        }
    }
}

TEST(AudioClipTest, BuiltFromSamplesInMemory) {
    AudioClip clip("beep", 22050, std::vector<std::int16_t>(11025, 7));
    EXPECT_EQ(clip.Name(), "beep");
    EXPECT_DOUBLE_EQ(clip.Duration(), 0.5);
    // A clip needs at least one sample and a rate above zero, which the duration is divided by.
    EXPECT_THROW(AudioClip("none", 22050, {}), std::invalid_argument);
    EXPECT_THROW(AudioClip("rate", 0, {1}), std::invalid_argument);
}

}  // namespace
}  // namespace platform
