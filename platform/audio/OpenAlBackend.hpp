#pragma once

#include "platform/audio/AudioBackend.hpp"

#include <AL/alc.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform {

// Voices are OpenAL sources playing flat (relative to the listener, at its position); each clip
// is uploaded to one buffer the first time it plays and kept until the device closes. Follows
// the sound card's clock, not the engine's: a delayed start happens at the first Update after
// its time.
class OpenAlBackend final : public AudioBackend {
  public:
    // Opens the named OpenAL device, or the default one for an empty name. Throws
    // std::runtime_error with the reason when no device or context can be had.
    explicit OpenAlBackend(const std::string& deviceName);
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    const char* Name() const override { return "openal"; }
    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    bool Start(VoiceId voice, const std::shared_ptr<const AudioClip>& clip,
               const VoiceSettings& settings, double startTime) override;
    void Stop(VoiceId voice) override;
    void Apply(VoiceId voice, const VoiceSettings& settings, double now) override;
    bool IsPlaying(VoiceId voice, double now) override;
    void SetPaused(bool paused) override;

    // The device's own name as OpenAL reports it.
    std::string DeviceName() const;

  private:
    struct Buffer {
        std::shared_ptr<const AudioClip> clip;
        unsigned int name = 0;
    };

    // Several devices may be open at once; OpenAL has one current context per process.
    void MakeCurrent() const;
    // The clip's buffer, uploading it on first use; 0 when OpenAL refuses it.
    unsigned int BufferFor(const std::shared_ptr<const AudioClip>& clip);
    static void ApplyToSource(VoiceId voice, const VoiceSettings& settings);

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::unordered_set<VoiceId> sources_;
    // The sources that were playing when the output paused; they play on when it resumes.
    std::vector<VoiceId> paused_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
};

}  // namespace platform
