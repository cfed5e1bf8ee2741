/*
 * Drives one OpenAL device and hands out OpenAL source names directly as voice ids. CreateVoice
 * records each source in sources_, and the other calls that take a voice look there first, so an
 * unknown or destroyed id does nothing or yields false. OpenAL's al calls act on whichever context
 * is current, so public methods call MakeCurrent before them, and BufferFor and ApplyToSource rely
 * on their caller having done so. Start gets the clip's buffer, attaches it, applies the settings
 * and plays.
 */
#include "platform/audio/OpenAlBackend.hpp"

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Log.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace platform {
namespace {

// ALSA and OpenAL Soft write lines of their own to standard error while they look for a
// device; the caller reports the outcome in one line instead. Opening happens on the main
// thread before the game runs, so no line of ours is lost meanwhile.
class StderrMuted {
  public:
    StderrMuted() {
        // Text already buffered has to leave before the switch, or it would end in /dev/null.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Without a saved copy standard error could not be restored, so it is then left alone.
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~StderrMuted() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    StderrMuted(const StderrMuted&) = delete;
    StderrMuted& operator=(const StderrMuted&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace

OpenAlBackend::OpenAlBackend(const std::string& deviceName) {
    {
        // The inner block ends the muting before the check below can throw.
        const StderrMuted muted;
        device_ = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    }
    if (!device_) {
        throw std::runtime_error(deviceName.empty() ? "no default OpenAL device"
                                                    : "no OpenAL device named " + deviceName);
    }
    context_ = alcCreateContext(device_, nullptr);
    if (!context_) {
        alcCloseDevice(device_);
        throw std::runtime_error("OpenAL device " + DeviceName() + " gave no context");
    }
    MakeCurrent();
}

OpenAlBackend::~OpenAlBackend() {
    MakeCurrent();
    // Sources go first, since OpenAL refuses to delete a buffer that is still attached to one.
    for (VoiceId source : sources_) alDeleteSources(1, &source);
    for (const auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.name);
    // The context is released first because a current context must not be destroyed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

std::string OpenAlBackend::DeviceName() const {
    const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}

void OpenAlBackend::MakeCurrent() const {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

VoiceId OpenAlBackend::CreateVoice() {
    MakeCurrent();
    // Clears any older error, so that the check below sees only what alGenSources did.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) {
        Log::Warning(LogCategory::Audio, "OpenAL has no source left; a sound is not played");
        return 0;
    }
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    sources_.insert(source);
    return source;
}

void OpenAlBackend::DestroyVoice(VoiceId voice) {
    // The erase both checks and forgets the id, so destroying a voice twice is harmless.
    if (sources_.erase(voice) == 0) return;
    MakeCurrent();
    alDeleteSources(1, &voice);
}

unsigned int OpenAlBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    // The raw pointer can serve as the key because the stored Buffer shares ownership of the clip:
    // no other clip can take that address while the entry exists.
    auto found = buffers_.find(clip.get());
    if (found != buffers_.end()) return found->second.name;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const auto& samples = clip->Samples();
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(samples[0])), clip->SampleRate());
    // A refused clip is not entered in buffers_, so the next Start tries the upload again.
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        Log::Warning(LogCategory::Audio, "OpenAL refused the sound " + clip->Name());
        return 0;
    }
    buffers_.emplace(clip.get(), Buffer{clip, buffer});
    return buffer;
}

bool OpenAlBackend::Start(VoiceId voice, const std::shared_ptr<const AudioClip>& clip,
                          const VoiceSettings& settings, double) {
    if (!sources_.contains(voice)) return false;
    MakeCurrent();
    const ALuint buffer = BufferFor(clip);
    if (buffer == 0) return false;
    // OpenAL rejects a new AL_BUFFER on a playing or paused source, so a voice being restarted is
    // stopped first.
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
    // Set before playing, so that the first samples already have the right pitch and gain.
    ApplyToSource(voice, settings);
    alSourcePlay(voice);
    return true;
}

void OpenAlBackend::Stop(VoiceId voice) {
    if (!sources_.contains(voice)) return;
    MakeCurrent();
    alSourceStop(voice);
}

void OpenAlBackend::Apply(VoiceId voice, const VoiceSettings& settings, double) {
    if (!sources_.contains(voice)) return;
    MakeCurrent();
    ApplyToSource(voice, settings);
}

bool OpenAlBackend::IsPlaying(VoiceId voice, double) {
    if (!sources_.contains(voice)) return false;
    MakeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    // Only the pause holds a source; to the game it is still playing.
    return state == AL_PLAYING || state == AL_PAUSED;
}

void OpenAlBackend::SetPaused(bool paused) {
    MakeCurrent();
    if (paused) {
        paused_.clear();
        for (VoiceId voice : sources_) {
            ALint state = AL_STOPPED;
            alGetSourcei(voice, AL_SOURCE_STATE, &state);
            // Sources that have ended or never started are left out, so resuming cannot set them
            // off.
            if (state == AL_PLAYING) paused_.push_back(voice);
        }
        if (!paused_.empty()) alSourcePausev(static_cast<ALsizei>(paused_.size()), paused_.data());
        return;
    }
    // A source stopped or destroyed meanwhile stays as it is.
    for (VoiceId voice : paused_) {
        ALint state = AL_STOPPED;
        // A destroyed voice keeps the initial AL_STOPPED and is skipped. One started anew during
        // the pause reads AL_PLAYING; playing it again would rewind it.
        if (sources_.contains(voice)) alGetSourcei(voice, AL_SOURCE_STATE, &state);
        if (state == AL_PAUSED) alSourcePlay(voice);
    }
    paused_.clear();
}

void OpenAlBackend::ApplyToSource(VoiceId voice, const VoiceSettings& settings) {
    alSourcef(voice, AL_PITCH, settings.pitch);
    alSourcef(voice, AL_GAIN, settings.gain);
    alSourcei(voice, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
}

}  // namespace platform
