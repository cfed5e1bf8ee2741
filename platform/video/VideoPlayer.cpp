/*
 * Drives one VideoPlayback from the scene's frame loop and shows its pictures in a texture that
 * lives as long as the player. Play starts the decoding thread, and Update then advances the
 * clock, takes the due picture, feeds the sound and notices failure or the end. The existence of
 * playback_ is what counts as playing; started_ turns true with the first picture, and clock and
 * sound wait for it. Stop, failure and the natural end go through End.
 */
#include "platform/video/VideoPlayer.hpp"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/audio/SoundSource.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"
#include "platform/video/VideoPlayback.hpp"
#include "platform/video/VideoSound.hpp"

namespace platform {
namespace {

// Sound handed to OpenAL ahead of what is heard: enough to ride out a slow frame, little
// enough that a stop is heard at once.
constexpr double kSoundAheadSeconds = 0.25;

std::string PathOf(const std::string& url) {
    constexpr std::string_view kFileScheme = "file://";
    if (url.starts_with(kFileScheme)) return url.substr(kFileScheme.size());
    return url;
}

}  // namespace

// Members not named here take their defaults, so the copy has a texture of its own and is not
// playing.
VideoPlayer::VideoPlayer(const VideoPlayer& other)
    : Component(other),
      url_(other.url_),
      looping_(other.looping_),
      audioOutputMode_(other.audioOutputMode_),
      trackVolumes_(other.trackVolumes_) {}

// Defined here because the header only declares VideoPlayback and VideoSound, and unique_ptr needs
// the complete types to delete them.
VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetUrl(std::string url) {
    Stop();
    url_ = std::move(url);
}

float VideoPlayer::GetDirectAudioVolume(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= trackVolumes_.size()) return 1.0f;
    return trackVolumes_[static_cast<std::size_t>(track)];
}

// Setting track 2 first fills tracks 0 and 1 with 1.0, the value an unset track reports. NaN is
// refused because clamping cannot bring it into range.
void VideoPlayer::SetDirectAudioVolume(int track, float volume) {
    if (track < 0 || std::isnan(volume)) return;
    const auto index = static_cast<std::size_t>(track);
    if (index >= trackVolumes_.size()) trackVolumes_.resize(index + 1, 1.0f);
    trackVolumes_[index] = std::clamp(volume, 0.0f, 1.0f);
}

bool VideoPlayer::SceneHasSound() {
    const auto& device = Scene::Current().Service<AudioService>().device();
    return std::strcmp(device->BackendName(), "openal") == 0;
}

void VideoPlayer::Play() {
    if (playback_) return;
    if (url_.empty()) {
        Log::Warning(LogCategory::Video, "nothing to play, the player has no URL");
        return;
    }
    const bool withAudio = audioOutputMode_ == VideoAudioOutputMode::Direct && SceneHasSound();
    // The file is opened on the new thread, so a bad path shows up later as Status::Failed in
    // Update, not here.
    playback_ = std::make_unique<VideoPlayback>(PathOf(url_), looping_, withAudio);
    started_ = false;
    time_ = 0.0;
}

void VideoPlayer::Stop() {
    End(false);
    time_ = 0.0;
}

void VideoPlayer::End(bool keepPicture) {
    sound_.reset();
    // Joins the decoding thread, so this can wait for the decoding step in progress.
    playback_.reset();
    started_ = false;
    if (!keepPicture) hasPicture_ = false;
}

std::shared_ptr<const Texture2D> VideoPlayer::Texture() const {
    if (!hasPicture_) return nullptr;
    return texture_;
}

std::size_t VideoPlayer::QueuedFrames() const {
    return playback_ ? playback_->QueuedFrames() : 0;
}

void VideoPlayer::OnApplicationPause(bool paused) {
    if (sound_) sound_->SetPaused(paused);
}

float VideoPlayer::SoundGain() const {
    return sound_ ? sound_->Gain() : 0.0f;
}

void VideoPlayer::Update() {
    if (!playback_) return;
    if (playback_->CurrentStatus() == VideoPlayback::Status::Failed) {
        End(false);
        return;
    }
    // Advanced before TakeFrame, so the update that brings the first picture adds no frame time to
    // the clock.
    if (started_) time_ += Time::deltaTime();
    TakeFrame();
    if (started_) FeedSound();
    // The status is read before the queue size: Ended is set after the last push, so an empty
    // queue seen after it stays empty. In the other order a late frame could be lost.
    if (playback_->CurrentStatus() == VideoPlayback::Status::Ended &&
        playback_->QueuedFrames() == 0) {
        End(true);
    }
}

void VideoPlayer::TakeFrame() {
    std::optional<VideoFrame> frame;
    if (started_) {
        frame = playback_->TakeFrameDueAt(time_);
    } else {
        // The clock starts with the first picture, so opening the file costs no pictures.
        frame = playback_->TakeFirstFrame();
        if (!frame) return;
        started_ = true;
        time_ = frame->time;
        if (auto format = playback_->Audio()) {
            // A sound output that will not open costs the sound only; the pictures play on.
            try {
                sound_ = std::make_unique<VideoSound>(*format);
            } catch (const std::runtime_error& error) {
                Log::Info(LogCategory::Video, std::string("sound is off: ") + error.what());
            }
        }
    }
    if (!frame) return;
    playback_->Recycle(texture_->Assign(frame->width, frame->height, std::move(frame->pixels)));
    hasPicture_ = true;
}

void VideoPlayer::FeedSound() {
    // Unwanted sound is still drained, since a full audio queue would block the decoding thread
    // and the pictures with it.
    if (!sound_) {
        while (playback_->TakeAudio()) {
        }
        return;
    }
    sound_->SetGain(GetDirectAudioVolume(0));
    // Tested before a chunk is added, so the queued sound may pass the limit by up to one chunk.
    while (sound_->QueuedSeconds() < kSoundAheadSeconds) {
        std::optional<AudioChunk> chunk = playback_->TakeAudio();
        if (!chunk) break;
        sound_->Queue(*chunk);
    }
}

}  // namespace platform
