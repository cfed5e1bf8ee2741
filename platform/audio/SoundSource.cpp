/*
 * Gives each scene an audio device timed by the scene's clock, headless from construction until
 * the program opens another.
 */
#include "platform/audio/SoundSource.hpp"

#include "platform/core/Scene.hpp"

namespace platform {

AudioService::AudioService(Scene& scene) : scene_(scene) {
    AudioDeviceOptions headless;
    headless.headless = true;
    Open(headless);
}

void AudioService::Open(const AudioDeviceOptions& options) {
    device_ = AudioDevice::Open(options, [scene = &scene_] { return scene->clock().time(); });
}

// Needs a current scene, since the device is looked up during construction.
SoundSource::SoundSource(std::shared_ptr<const AudioClip> clip)
    : source_(Scene::Current().Service<AudioService>().device(), std::move(clip)) {}

void SoundSource::Awake() {
    source_.SetName(gameObject().name());
}

}  // namespace platform
