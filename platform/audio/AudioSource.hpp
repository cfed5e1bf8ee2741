#pragma once

#include "platform/audio/AudioBackend.hpp"

#include <memory>
#include <string>

namespace platform {

class AudioClip;
class AudioDevice;

// A player of one clip with its own pitch, volume, looping and mute. Cheap to make and to copy:
// a copy takes the settings but not the playback, and gets its own voice on its first play, so
// copies overlap freely. The voice goes back to the device when the source is destroyed.
// Main thread only.
class AudioSource {
  public:
    static constexpr float kMinPitch = 0.01f;
    static constexpr float kMaxPitch = 100.0f;

    explicit AudioSource(std::shared_ptr<AudioDevice> device,
                         std::shared_ptr<const AudioClip> clip = nullptr);
    AudioSource(const AudioSource& other);
    AudioSource(AudioSource&& other) noexcept;
    // Stops this source's playback and takes the other's settings.
    AudioSource& operator=(const AudioSource& other);
    AudioSource& operator=(AudioSource&& other) noexcept;
    ~AudioSource();

    // A label for the start observer, such as the name of the object that carries the source.
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
    // Stops what is playing.
    void SetClip(std::shared_ptr<const AudioClip> clip);

    float Pitch() const { return pitch_; }
    // Speed and pitch factor, held within [kMinPitch, kMaxPitch]; a value that is not a number is
    // ignored. Takes effect at once, also on a sound that is playing.
    void SetPitch(float pitch);
    float Volume() const { return volume_; }
    // Held within [0, 1]; a value that is not a number is ignored.
    void SetVolume(float volume);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    // A muted source plays on silently.
    bool Mute() const { return mute_; }
    void SetMute(bool mute);

    // Plays the clip from its beginning, restarting it if it is playing. Without a clip, logs a
    // warning and plays nothing.
    void Play();
    // As Play, after `seconds` on the engine clock; 0, less or not a number plays now. The source
    // counts as playing while it waits, and Stop cancels the wait.
    void PlayDelayed(double seconds);
    void Stop();
    bool IsPlaying() const;

  private:
    VoiceSettings Settings() const;
    void ApplySettings();

    std::shared_ptr<AudioDevice> device_;
    std::shared_ptr<const AudioClip> clip_;
    std::string name_;
    float pitch_ = 1.0f;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    VoiceId voice_ = 0;
};

}  // namespace platform
