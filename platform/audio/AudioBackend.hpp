#pragma once

#include <cstdint>
#include <memory>

namespace platform {

class AudioClip;

// One playing channel of a back-end; 0 names no voice.
using VoiceId = std::uint32_t;

struct VoiceSettings {
    float pitch = 1.0f;
    float gain = 1.0f;
    bool loop = false;
};

// What an AudioDevice drives: voices that each play one clip at a time. Times are seconds on the
// engine clock. Main thread only.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    virtual const char* Name() const = 0;
    // A new idle voice, or 0 when the back-end has no voice left.
    virtual VoiceId CreateVoice() = 0;
    virtual void DestroyVoice(VoiceId voice) = 0;
    // Plays the clip from its beginning as if started at startTime, which may lie a little in the
    // past when a delayed start is served late. Returns false when the clip cannot be played.
    virtual bool Start(VoiceId voice, const std::shared_ptr<const AudioClip>& clip,
                       const VoiceSettings& settings, double startTime) = 0;
    virtual void Stop(VoiceId voice) = 0;
    // Changes pitch, gain and looping from `now` on without restarting.
    virtual void Apply(VoiceId voice, const VoiceSettings& settings, double now) = 0;
    virtual bool IsPlaying(VoiceId voice, double now) = 0;
    // Holds every voice where it is (true), or lets them go on (false).
    virtual void SetPaused(bool paused) = 0;
};

}  // namespace platform
