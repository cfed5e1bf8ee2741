/*
 * Sits between audio sources and one back-end, adding delayed starts that the back-end knows
 * nothing of. A delayed start waits in a map keyed by voice until the clock reaches its time;
 * Update and most voice calls first hand over whatever is due, so the back-end is up to date
 * before it is changed or asked. Voices are created on first play and counted until Release.
 */
#include "platform/audio/AudioDevice.hpp"

#include "platform/audio/AudioClip.hpp"
#include "platform/audio/NullAudioBackend.hpp"
#include "platform/audio/OpenAlBackend.hpp"
#include "platform/core/Log.hpp"

#include <stdexcept>

namespace platform {

std::shared_ptr<AudioDevice> AudioDevice::Open(const AudioDeviceOptions& options, Clock clock) {
    if (options.headless) {
        return std::make_shared<AudioDevice>(std::make_unique<NullAudioBackend>(),
                                             std::move(clock));
    }
    try {
        return std::make_shared<AudioDevice>(std::make_unique<OpenAlBackend>(options.deviceName),
                                             std::move(clock));
    } catch (const std::runtime_error& error) {
        Log::Warning(LogCategory::Audio, std::string("no sound device opened (") + error.what() +
                     "): the game plays silently");
        // The clock is still intact here: std::move is only a cast, and a back-end that throws
        // while being built does so before the device's constructor takes the clock.
        return std::make_shared<AudioDevice>(std::make_unique<NullAudioBackend>(),
                                             std::move(clock));
    }
}

AudioDevice::AudioDevice(std::unique_ptr<AudioBackend> backend, Clock clock)
    : backend_(std::move(backend)), clock_(std::move(clock)) {
    // Tests the members, since the parameters have been moved from.
    if (!backend_ || !clock_)
        throw std::invalid_argument("an audio device needs a back-end and a clock");
}

AudioDevice::~AudioDevice() = default;

void AudioDevice::SetStartObserver(StartObserver observer) {
    observer_ = std::move(observer);
}

void AudioDevice::Update() {
    StartDue(clock_());
}

void AudioDevice::Play(VoiceId& voice, const std::shared_ptr<const AudioClip>& clip,
                       const VoiceSettings& settings, double delay, const std::string& sourceName) {
    const double now = clock_();
    StartDue(now);
    if (voice == 0) {
        voice = backend_->CreateVoice();
        // The caller's id stays 0, so its next Play tries again for a voice.
        if (voice == 0) return;
        ++voiceCount_;
    }
    // A restart drops both the current sound and an earlier start still waiting, leaving one
    // pending start per voice at most.
    backend_->Stop(voice);
    delayed_.erase(voice);
    // False for a delay that is not a number too, which therefore plays now. A delay of 0.5 at
    // time 10 is due at 10.5.
    const bool later = delay > 0.0;
    if (later) {
        delayed_[voice] = DelayedStart{clip, settings, now + delay};
    } else if (!backend_->Start(voice, clip, settings, now)) {
        // A clip that cannot be played is not reported to the observer, but the voice is kept for
        // later plays.
        return;
    }
    if (observer_) {
        observer_(AudioStartEvent{sourceName, clip->Name(), settings.pitch, settings.loop,
                                  later ? delay : 0.0});
    }
}

void AudioDevice::Stop(VoiceId voice) {
    if (voice == 0) return;
    StartDue(clock_());
    delayed_.erase(voice);
    backend_->Stop(voice);
}

void AudioDevice::Apply(VoiceId voice, const VoiceSettings& settings) {
    if (voice == 0) return;
    const double now = clock_();
    StartDue(now);
    auto waiting = delayed_.find(voice);
    // The waiting start carries its own settings, which would otherwise overwrite this change when
    // it begins.
    if (waiting != delayed_.end()) waiting->second.settings = settings;
    backend_->Apply(voice, settings, now);
}

bool AudioDevice::IsPlaying(VoiceId voice) {
    if (voice == 0) return false;
    const double now = clock_();
    StartDue(now);
    return delayed_.contains(voice) || backend_->IsPlaying(voice, now);
}

void AudioDevice::Release(VoiceId voice) {
    // Sources that never played hold 0 and were never counted.
    if (voice == 0) return;
    delayed_.erase(voice);
    backend_->DestroyVoice(voice);
    --voiceCount_;
}

void AudioDevice::StartDue(double now) {
    for (auto it = delayed_.begin(); it != delayed_.end();) {
        if (it->second.startTime <= now) {
            // Passes the due time rather than now: a start due at 10.5 but served at 10.52 is
            // still placed at 10.5.
            backend_->Start(it->first, it->second.clip, it->second.settings, it->second.startTime);
            it = delayed_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
