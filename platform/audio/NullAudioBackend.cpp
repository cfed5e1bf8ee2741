/*
 * Plays nothing but tracks by arithmetic where each sound would be, so IsPlaying gives timed
 * answers without a sound device. Ends are noticed only when Apply or IsPlaying looks.
 */
#include "platform/audio/NullAudioBackend.hpp"

#include "platform/audio/AudioClip.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

VoiceId NullAudioBackend::CreateVoice() {
    ++lastId_;
    voices_[lastId_] = Voice{};
    return lastId_;
}

void NullAudioBackend::DestroyVoice(VoiceId voice) {
    voices_.erase(voice);
}

bool NullAudioBackend::Start(VoiceId voice, const std::shared_ptr<const AudioClip>& clip,
                             const VoiceSettings& settings, double startTime) {
    auto found = voices_.find(voice);
    if (found == voices_.end()) return false;
    found->second = Voice{true, clip->Duration(), 0.0, startTime, settings};
    return true;
}

void NullAudioBackend::Stop(VoiceId voice) {
    auto found = voices_.find(voice);
    if (found != voices_.end()) found->second.playing = false;
}

void NullAudioBackend::Apply(VoiceId voice, const VoiceSettings& settings, double now) {
    auto found = voices_.find(voice);
    if (found == voices_.end()) return;
    Voice& state = found->second;
    // This must run under the old settings; otherwise, turning on looping could revive a sound
    // that had already ended.
    StopIfEnded(state, now);
    if (state.playing) {
        // Progress so far is fixed at the old pitch before the new one counts. A looping 2-second
        // clip started at 10 with pitch 1 is at 3 mod 2 = 1 at time 13; with pitch 2 it reaches 2
        // at 13.5.
        state.position = std::fmod(Position(state, now), state.duration);
        // A start time still ahead of now is kept.
        state.since = std::max(state.since, now);
    }
    state.settings = settings;
}

bool NullAudioBackend::IsPlaying(VoiceId voice, double now) {
    auto found = voices_.find(voice);
    if (found == voices_.end()) return false;
    StopIfEnded(found->second, now);
    return found->second.playing;
}

double NullAudioBackend::Position(const Voice& voice, double now) {
    return voice.position + std::max(0.0, now - voice.since) * voice.settings.pitch;
}

void NullAudioBackend::StopIfEnded(Voice& voice, double now) {
    if (voice.playing && !voice.settings.loop && Position(voice, now) >= voice.duration) {
        voice.playing = false;
    }
}

}  // namespace platform
