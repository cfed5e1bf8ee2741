#pragma once

#include "platform/audio/AudioBackend.hpp"

#include <unordered_map>

namespace platform {

// Plays nothing but keeps the exact state a listener would hear: a voice started at t with pitch
// p is playing until t + duration / p, a looping voice until it is stopped. Used headless and
// when no sound device exists.
class NullAudioBackend final : public AudioBackend {
  public:
    const char* Name() const override { return "null"; }
    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    bool Start(VoiceId voice, const std::shared_ptr<const AudioClip>& clip,
               const VoiceSettings& settings, double startTime) override;
    void Stop(VoiceId voice) override;
    void Apply(VoiceId voice, const VoiceSettings& settings, double now) override;
    bool IsPlaying(VoiceId voice, double now) override;
    // The voices follow the engine clock, which stands still while the game pauses.
    void SetPaused(bool) override {}

  private:
    // Playback is tracked as a position in the clip (seconds at pitch 1) reached at `since`.
    struct Voice {
        bool playing = false;
        double duration = 0.0;
        double position = 0.0;
        double since = 0.0;
        VoiceSettings settings;
    };

    // Where in the clip the voice is at `now`, computed from the last change so that repeated
    // queries do not add up rounding errors.
    static double Position(const Voice& voice, double now);
    // A one-shot voice that has passed its end stops for good.
    static void StopIfEnded(Voice& voice, double now);

    std::unordered_map<VoiceId, Voice> voices_;
    VoiceId lastId_ = 0;
};

}  // namespace platform
