#pragma once

#include "platform/audio/AudioBackend.hpp"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace platform {

class AudioClip;

// A start of a sound, as the start observer sees it: at the call of Play or PlayDelayed.
struct AudioStartEvent {
    std::string source;  // the source's name
    std::string clip;    // the clip's name
    float pitch = 1.0f;
    bool loop = false;
    double delay = 0.0;  // seconds until the sound is heard; 0 for a start now
};

struct AudioDeviceOptions {
    bool headless = false;   // forces the null back-end
    std::string deviceName;  // an OpenAL device; empty for the system's default
};

// The sound output that AudioSources play through: one back-end, the engine clock and the
// delayed starts waiting for their time. Main thread only.
class AudioDevice {
  public:
    using Clock = std::function<double()>;
    using StartObserver = std::function<void(const AudioStartEvent&)>;

    // Headless runs get the null back-end. Otherwise OpenAL; when no OpenAL device opens, one
    // info line says why and the null back-end plays instead.
    static std::shared_ptr<AudioDevice> Open(const AudioDeviceOptions& options, Clock clock);

    // `clock` gives the engine's current time in seconds. Throws std::invalid_argument when
    // either is missing.
    AudioDevice(std::unique_ptr<AudioBackend> backend, Clock clock);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // "openal" or "null".
    const char* BackendName() const { return backend_->Name(); }
    // Called for every sound started through this device; empty to stop observing.
    void SetStartObserver(StartObserver observer);
    // Once per frame: starts the delayed sounds whose time has come.
    void Update();
    // Voices held by sources at the moment; each source holds at most one.
    std::size_t VoiceCount() const { return voiceCount_; }
    // Silences every sound where it is, or lets them play on; delayed starts wait on the
    // engine clock, which stands still meanwhile.
    void SetPaused(bool paused) { backend_->SetPaused(paused); }

  private:
    friend class AudioSource;

    struct DelayedStart {
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
        double startTime = 0.0;
    };

    // Restarts the voice's playback, creating the voice first when `voice` is 0.
    void Play(VoiceId& voice, const std::shared_ptr<const AudioClip>& clip,
              const VoiceSettings& settings, double delay, const std::string& sourceName);
    void Stop(VoiceId voice);
    void Apply(VoiceId voice, const VoiceSettings& settings);
    // A voice waiting for its delayed start counts as playing.
    bool IsPlaying(VoiceId voice);
    void Release(VoiceId voice);
    // Hands the due delayed starts to the back-end, at the times they were due.
    void StartDue(double now);

    std::unique_ptr<AudioBackend> backend_;
    Clock clock_;
    StartObserver observer_;
    std::unordered_map<VoiceId, DelayedStart> delayed_;
    std::size_t voiceCount_ = 0;
};

}  // namespace platform
