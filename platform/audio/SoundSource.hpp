#pragma once

#include <memory>

#include "platform/audio/AudioDevice.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/SceneService.hpp"

namespace platform {

class Scene;

// The scene's sound output: one device, opened by the program (the null back-end until
// then), advanced once per frame.
class AudioService : public SceneService {
  public:
    explicit AudioService(Scene& scene);

    void Open(const AudioDeviceOptions& options);
    const std::shared_ptr<AudioDevice>& device() const { return device_; }
    void LateUpdate() override { device_->Update(); }
    void Paused(bool paused) override { device_->SetPaused(paused); }

  private:
    Scene& scene_;
    std::shared_ptr<AudioDevice> device_;
};

// An audio source on a scene object. A copy of the object carries a copy of the source:
// same clip and settings, its own playback.
class SoundSource : public Component {
  public:
    explicit SoundSource(std::shared_ptr<const AudioClip> clip = nullptr);

    AudioSource& source() { return source_; }
    const AudioSource& source() const { return source_; }

    void Awake() override;
    void OnDestroy() override { source_.Stop(); }

  private:
    AudioSource source_;
};

}  // namespace platform
