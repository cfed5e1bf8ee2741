/*
 * Holds one clip's playback settings and forwards playback to the shared device through a voice id
 * that is 0 until the first play. Setters store the value and push the full settings to the voice
 * at once; with no voice yet they simply wait for the next Play. Each voice has a single owner:
 * copying leaves it behind, moving hands it over, and the destructor releases it.
 */
#include "platform/audio/AudioSource.hpp"

#include "platform/audio/AudioDevice.hpp"
#include "platform/core/Log.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace platform {

AudioSource::AudioSource(std::shared_ptr<AudioDevice> device, std::shared_ptr<const AudioClip> clip)
    : device_(std::move(device)), clip_(std::move(clip)) {
    if (!device_) throw std::invalid_argument("an audio source needs a device");
}

// voice_ is left out and keeps its default of 0, so the copy starts silent and never shares a
// voice.
AudioSource::AudioSource(const AudioSource& other)
    : device_(other.device_),
      clip_(other.clip_),
      name_(other.name_),
      pitch_(other.pitch_),
      volume_(other.volume_),
      loop_(other.loop_),
      mute_(other.mute_) {}

// device_ is copied, not moved, because the moved-from source still calls it in its destructor.
// Its voice becomes 0, so that release does nothing.
AudioSource::AudioSource(AudioSource&& other) noexcept
    : device_(other.device_),
      clip_(std::move(other.clip_)),
      name_(std::move(other.name_)),
      pitch_(other.pitch_),
      volume_(other.volume_),
      loop_(other.loop_),
      mute_(other.mute_),
      voice_(std::exchange(other.voice_, 0)) {}

AudioSource& AudioSource::operator=(const AudioSource& other) {
    if (this == &other) return *this;
    if (device_ != other.device_) {
        // A voice id means something only to the device that made it, so it is given back before
        // switching.
        device_->Release(std::exchange(voice_, 0));
        device_ = other.device_;
    }
    // On the same device the voice is kept for reuse, only stopped. After a switch it is 0, and
    // this call and ApplySettings do nothing.
    Stop();
    clip_ = other.clip_;
    name_ = other.name_;
    pitch_ = other.pitch_;
    volume_ = other.volume_;
    loop_ = other.loop_;
    mute_ = other.mute_;
    ApplySettings();
    return *this;
}

AudioSource& AudioSource::operator=(AudioSource&& other) noexcept {
    if (this == &other) return *this;
    // Gives back this source's own voice before the id is overwritten; the other's voice then
    // carries on here, still playing if it was.
    device_->Release(voice_);
    device_ = other.device_;
    clip_ = std::move(other.clip_);
    name_ = std::move(other.name_);
    pitch_ = other.pitch_;
    volume_ = other.volume_;
    loop_ = other.loop_;
    mute_ = other.mute_;
    voice_ = std::exchange(other.voice_, 0);
    return *this;
}

AudioSource::~AudioSource() {
    device_->Release(voice_);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetPitch(float pitch) {
    // std::clamp would let a NaN through, as every comparison with it is false.
    if (std::isnan(pitch)) return;
    pitch_ = std::clamp(pitch, kMinPitch, kMaxPitch);
    ApplySettings();
}

void AudioSource::SetVolume(float volume) {
    if (std::isnan(volume)) return;
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    ApplySettings();
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    ApplySettings();
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    ApplySettings();
}

void AudioSource::Play() {
    PlayDelayed(0.0);
}

void AudioSource::PlayDelayed(double seconds) {
    if (!clip_) {
        Log::Warning(LogCategory::Audio, "audio source " + name_ + " has no clip to play");
        return;
    }
    // voice_ goes by reference: the first play writes the new id into it.
    device_->Play(voice_, clip_, Settings(), seconds, name_);
}

void AudioSource::Stop() {
    device_->Stop(voice_);
}

bool AudioSource::IsPlaying() const {
    return device_->IsPlaying(voice_);
}

VoiceSettings AudioSource::Settings() const {
    // Muting sends gain 0 but leaves volume_ alone, so a source at 0.8 returns to 0.8 when
    // unmuted.
    return VoiceSettings{pitch_, mute_ ? 0.0f : volume_, loop_};
}

void AudioSource::ApplySettings() {
    device_->Apply(voice_, Settings());
}

}  // namespace platform
