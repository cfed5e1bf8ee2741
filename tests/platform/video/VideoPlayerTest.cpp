/*
 * Steps a VideoPlayer through scene frames of chosen length and checks which picture, sound and
 * warnings result. Pictures come from a decoding thread, so the tests wait on real time until one
 * is queued and only then advance the scene clock, which keeps the results independent of decoding
 * speed. Log warnings are caught by the fixture, and a replaced global operator new counts
 * picture-sized allocations for the one test that switches the counting on.
 */
#include "platform/video/VideoPlayer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "VideoTestFiles.hpp"
#include "platform/audio/SoundSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"
#include "platform/video/VideoPlayback.hpp"

// Counts the allocations the size of a counter.mp4 picture (64 x 48 RGBA), while asked to.
namespace {
// 12288 bytes. Size is the sole test, so another allocation of exactly this size would count as
// well.
constexpr std::size_t kCounterPictureBytes = 64 * 48 * 4;
// Atomic, as the decoding thread allocates while the test thread switches the flag and reads the
// count.
std::atomic<bool> countingPictures{false};
std::atomic<int> pictureAllocations{0};
}  // namespace

// Replaces the global operator new for the whole test program, so the default path must stay
// plain: with counting off it just allocates. malloc may return null for zero bytes, which would
// look like a failure, so an empty request asks for one byte.
void* operator new(std::size_t size) {
    if (size == kCounterPictureBytes && countingPictures) ++pictureAllocations;
    if (void* memory = std::malloc(size > 0 ? size : 1)) return memory;
    throw std::bad_alloc();
}
// The replacement pair takes its memory from malloc, so free is its match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept {
    std::free(memory);
}
// The sized form needs its own replacement to stay paired with malloc; free has no use for the
// size.
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
#pragma GCC diagnostic pop

namespace platform {
namespace {

using namespace testing_video;

// OpenAL Soft's "null" driver mixes in real time into nothing; OpenAL reads the setting on its
// first call.
const bool kNullDriver = setenv("ALSOFT_DRIVERS", "null", 1) == 0;

// Gives each test its own scene with one player, sound switched off, and collects warnings while
// the test runs. The scene is declared before the player because the player's initialiser creates
// its object in it.
class VideoPlayerTest : public ::testing::Test {
  protected:
    Scene scene;
    VideoPlayer* player = scene.CreateObject("video")->AddComponent<VideoPlayer>();
    std::vector<std::string> warnings;
    Log::Sink previousSink;

    void SetUp() override {
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture goes.
        previousSink = Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Warning) warnings.emplace_back(line);
        });
        player->SetAudioOutputMode(VideoAudioOutputMode::None);
    }
    void TearDown() override { Log::SetSink(previousSink); }

    void Play(const std::string& file, bool loop) {
        player->SetUrl(TestFile(file));
        player->SetLooping(loop);
        player->Play();
    }

    // Runs one frame of `seconds` once the decoder has the next picture ready, so that what
    // is shown does not depend on how fast the decoding thread is.
    void FrameWithPictureReady(float seconds) {
        // A player that has stopped also ends the wait, as it may never queue another picture. A
        // timeout leaves this helper without running the frame.
        ASSERT_TRUE(WaitFor([this] { return player->QueuedFrames() > 0 || !player->IsPlaying(); }));
        scene.Frame(seconds);
    }

    // Gives -1 both when there is no texture and when its grey matches no counter frame.
    int ShownFrame() const {
        auto texture = player->Texture();
        return texture ? CounterFrameOf(texture->Pixels()) : -1;
    }

    // Runs frames until the player gives up (or ten seconds pass).
    void RunUntilStopped() {
        // The condition itself runs the frames, so scene time moves on by 0.1 s per poll.
        ASSERT_TRUE(WaitFor([this] {
            scene.Frame(0.1f);
            return !player->IsPlaying();
        }));
    }
};

TEST_F(VideoPlayerTest, ShowsThePictureThatIsDueOnTheFrameClock) {
    Play("counter.mp4", false);
    EXPECT_EQ(player->Texture(), nullptr) << "nothing before the first picture";
    // The length of this frame does not count: the clock stands at 0 when picture 0 appears.
    FrameWithPictureReady(0.1f);
    EXPECT_EQ(ShownFrame(), 0) << "the clock starts with the first picture";
    // Moves the clock half a picture on. The loop then looks at 0.15 s, 0.25 s and so on, in the
    // middle of each picture's time, where rounding cannot tip the result to a neighbour.
    FrameWithPictureReady(0.05f);
    EXPECT_EQ(ShownFrame(), 0);
    const auto texture = player->Texture();
    for (int n = 1; n < kCounterFrames; ++n) {
        FrameWithPictureReady(0.1f);
        EXPECT_EQ(ShownFrame(), n) << "at " << player->Time() << " s";
    }
    EXPECT_EQ(player->Texture(), texture) << "one texture, new pictures";
    // Ten pictures give ten revisions, so the frame at 0.05 s, which had no new picture to show,
    // must not have raised the count.
    EXPECT_EQ(texture->Revision(), static_cast<std::uint64_t>(kCounterFrames));
}

TEST_F(VideoPlayerTest, SkipsPicturesThatAreLate) {
    Play("counter.mp4", false);
    FrameWithPictureReady(0.1f);
    // Picture 0 is on show, so the three waiting are 1, 2 and 3. At 0.35 s picture 3, due at 0.3
    // s, is the latest one due, and 1 and 2 are passed over.
    ASSERT_TRUE(WaitFor([this] { return player->QueuedFrames() == 3; }));
    scene.Frame(0.35f);
    EXPECT_EQ(ShownFrame(), 3);
}

TEST_F(VideoPlayerTest, WithoutLoopingEndsOnTheLastPictureAndKeepsIt) {
    Play("counter.mp4", false);
    // The first frame starts the clock at 0 and nine steps of 0.1 s reach 0.9 s, when picture 9 is
    // due.
    for (int n = 0; n < kCounterFrames; ++n) FrameWithPictureReady(n == 0 ? 0.0f : 0.1f);
    EXPECT_EQ(ShownFrame(), kCounterFrames - 1);
    // The decoding thread reports the end a moment after it hands over the last picture.
    ASSERT_TRUE(WaitFor([this] {
        scene.Frame(0.01f);
        return !player->IsPlaying();
    }));
    EXPECT_EQ(ShownFrame(), kCounterFrames - 1);
}

TEST_F(VideoPlayerTest, LoopingStartsAgainWithoutEnding) {
    Play("counter.mp4", true);
    FrameWithPictureReady(0.0f);
    FrameWithPictureReady(0.05f);
    // Runs 25 steps from 0.05 s, across the seam twice: step 9 shows picture 9, step 10 picture 0
    // again, and step 25 picture 5.
    for (int step = 1; step <= 2 * kCounterFrames + 5; ++step) {
        FrameWithPictureReady(0.1f);
        ASSERT_EQ(ShownFrame(), step % kCounterFrames) << "step " << step;
    }
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(warnings.empty());
}

// Pictures are decoded into the memory of those already shown or skipped: however long a
// video plays, it takes memory for no more pictures than it can hold at once.
TEST_F(VideoPlayerTest, APlayingVideoAllocatesNoMemoryForItsPictures) {
    // Reset before counting is switched on, and both before Play, so that the first buffers are
    // counted too.
    pictureAllocations = 0;
    countingPictures = true;
    Play("counter.mp4", true);
    // These hundred frames ask for some 16 seconds of a one-second video, so it loops many times
    // over; allocating anew for the pictures would soon pass the bound.
    for (int n = 0; n < 10 * kCounterFrames; ++n) {
        // Every third frame is late by two pictures, which are skipped.
        FrameWithPictureReady(n % 3 == 0 ? 0.3f : 0.1f);
    }
    countingPictures = false;
    EXPECT_LE(pictureAllocations.load(), static_cast<int>(VideoPlayback::kPictureBuffers));
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(VideoPlayerTest, StopShowsNothingAndPlayStartsFromTheBeginning) {
    Play("counter.mp4", true);
    for (int n = 0; n < 4; ++n) FrameWithPictureReady(0.1f);
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    // Checked before playing again, so the picture 0 seen below cannot be left over from the first
    // run.
    EXPECT_EQ(player->Texture(), nullptr);
    player->Play();
    FrameWithPictureReady(0.1f);
    EXPECT_EQ(ShownFrame(), 0);
}

TEST_F(VideoPlayerTest, AFileThatCannotBePlayedShowsNothingAndWarnsOnce) {
    for (const char* name : {"missing.mp4", "empty.mp4", "not-a-video.txt", "tone.wav",
                             "counter-cut.mp4", "counter-faststart-cut.mp4"}) {
        SCOPED_TRACE(name);
        // The same player takes the files one after another, so the warnings of the last file have
        // to go first.
        warnings.clear();
        // Looping is on, yet a failure must end the playback and not start the file again.
        Play(name, true);
        RunUntilStopped();
        // Holds for the cut files too, whether or not pictures came before the failure.
        EXPECT_EQ(player->Texture(), nullptr);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(name), std::string::npos) << warnings[0];
        for (int i = 0; i < 3; ++i) scene.Frame(0.1f);
        EXPECT_EQ(warnings.size(), 1u) << "no further warnings";
    }
}

TEST_F(VideoPlayerTest, ACopyTakesTheSettingsButNotThePlayback) {
    player->SetDirectAudioVolume(0, 0.8f);
    player->SetAudioOutputMode(VideoAudioOutputMode::Direct);
    Play("counter.mp4", true);
    FrameWithPictureReady(0.1f);

    // Copies the object while it is playing, when there is a running playback and a texture that
    // could be carried over by mistake.
    GameObject* copy = scene.Instantiate(player->gameObject());
    auto* copied = copy->GetComponent<VideoPlayer>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Url(), player->Url());
    EXPECT_TRUE(copied->IsLooping());
    EXPECT_EQ(copied->AudioOutputMode(), VideoAudioOutputMode::Direct);
    EXPECT_FLOAT_EQ(copied->GetDirectAudioVolume(0), 0.8f);
    EXPECT_FALSE(copied->IsPlaying());
    EXPECT_EQ(copied->Texture(), nullptr);
    // The original goes on showing its picture.
    EXPECT_NE(player->Texture(), nullptr);
}

// The playback thread alone holds the file open: it is closed once the thread has ended.
int OpenDescriptorsOf(const std::string& file) {
    // The links under /proc/self/fd hold resolved absolute paths, so the file's path is resolved
    // as well before comparing.
    const auto target = std::filesystem::canonical(file);
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // A descriptor can be gone by the time its link is read. The error then goes here instead
        // of being thrown, and the empty path matches nothing.
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == target) ++count;
    }
    return count;
}

TEST_F(VideoPlayerTest, DestroyingThePlayingObjectEndsItsThread) {
    Play("counter.mp4", true);
    FrameWithPictureReady(0.1f);
    ASSERT_EQ(OpenDescriptorsOf(TestFile("counter.mp4")), 1);
    scene.DestroyImmediate(&player->gameObject());
    // There is no wait before this check: destroying the object must itself wait for the thread to
    // end. The player pointer is no longer valid from here on.
    EXPECT_EQ(OpenDescriptorsOf(TestFile("counter.mp4")), 0);
    scene.Frame(0.1f);
}

// One route for the sound, and whether any should reach the device by it.
struct SoundCase {
    const char* name;
    bool soundDevice;
    VideoAudioOutputMode mode;
    bool heard;
};

TEST_F(VideoPlayerTest, SoundGoesToTheDeviceAtTrackZerosVolumeOnlyWhenRoutedThere) {
    ASSERT_TRUE(kNullDriver);
    const SoundCase cases[] = {
        {"direct to a device", true, VideoAudioOutputMode::Direct, true},
        {"switched off", true, VideoAudioOutputMode::None, false},
        {"headless", false, VideoAudioOutputMode::Direct, false},
    };
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Opens the service again for each case, so the device of the case before is not kept.
        scene.Service<AudioService>().Open(
            AudioDeviceOptions{.headless = !c.soundDevice, .deviceName = ""});
        player->SetAudioOutputMode(c.mode);
        player->SetDirectAudioVolume(0, 0.8f);
        Play("counter.mp4", true);
        FrameWithPictureReady(0.1f);
        FrameWithPictureReady(0.1f);
        // Sound must not disturb the picture clock: the first frame starts it and the second, at
        // 0.1 s, reaches picture 1, in all three cases.
        EXPECT_EQ(ShownFrame(), 1);
        ASSERT_EQ(player->HasSound(), c.heard);
        if (c.heard) {
            EXPECT_FLOAT_EQ(player->SoundGain(), 0.8f);
            // A volume set during playback has to reach the running sound by the next frame.
            player->SetDirectAudioVolume(0, 0.3f);
            FrameWithPictureReady(0.1f);
            EXPECT_FLOAT_EQ(player->SoundGain(), 0.3f);
        }
        player->Stop();
    }
    EXPECT_TRUE(warnings.empty());
}

// If decoding paused for the sound to be used up, and the sound waited for the first picture,
// neither would move and the wait below would run out.
TEST_F(VideoPlayerTest, SoundFarAheadOfTheFirstPictureDoesNotHoldThePictureBack) {
    ASSERT_TRUE(kNullDriver);
    scene.Service<AudioService>().Open(AudioDeviceOptions{.headless = false, .deviceName = ""});
    player->SetAudioOutputMode(VideoAudioOutputMode::Direct);
    Play("late-picture.mkv", false);
    ASSERT_TRUE(WaitFor([this] {
        scene.Frame(0.01f);
        return player->Texture() != nullptr;
    }));
    EXPECT_EQ(ShownFrame(), 0);
    EXPECT_TRUE(player->HasSound());
}

}  // namespace
}  // namespace platform
