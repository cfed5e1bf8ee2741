/*
 * Plays 16-bit sound chunks through an OpenAL source on a device and context of its own. Queue
 * copies a chunk into a buffer and appends it to the source; Recycle takes played buffers back for
 * reuse. queuedSamples_ mirrors the source's queue, oldest first, and QueuedSeconds derives the
 * unheard time from it. The current context is shared by the whole process, so the methods select
 * theirs before they call OpenAL.
 */
#include "platform/video/VideoSound.hpp"

#include <AL/al.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace platform {

// A constructor that throws gets no destructor call, so each failure path releases what was opened
// before it.
VideoSound::VideoSound(AudioFormat format) : format_(format) {
    device_ = alcOpenDevice(nullptr);
    if (!device_) throw std::runtime_error("no OpenAL output");
    context_ = alcCreateContext(device_, nullptr);
    if (!context_) {
        alcCloseDevice(device_);
        throw std::runtime_error("the OpenAL output gave no context");
    }
    MakeCurrent();
    // Clears any older error, so that the check below speaks for alGenSources alone.
    alGetError();
    alGenSources(1, &source_);
    if (alGetError() != AL_NO_ERROR) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
        throw std::runtime_error("OpenAL gave no source");
    }
    // Position zero relative to the listener keeps the sound free of distance and direction
    // effects.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
}

VideoSound::~VideoSound() {
    MakeCurrent();
    // A stopped source counts every queued buffer as played, so all come back here.
    alSourceStop(source_);
    Recycle();
    alDeleteSources(1, &source_);
    if (!spareBuffers_.empty()) {
        alDeleteBuffers(static_cast<ALsizei>(spareBuffers_.size()), spareBuffers_.data());
    }
    // A context must not be current when it is destroyed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

void VideoSound::MakeCurrent() const {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

void VideoSound::SetGain(float gain) {
    MakeCurrent();
    alSourcef(source_, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
}

float VideoSound::Gain() const {
    MakeCurrent();
    ALfloat gain = 0.0f;
    alGetSourcef(source_, AL_GAIN, &gain);
    return gain;
}

// Expects the context to be current. Buffers leave the source in the order they were queued, so
// the front count belongs to the buffer just removed.
void VideoSound::Recycle() {
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        spareBuffers_.push_back(buffer);
        if (!queuedSamples_.empty()) queuedSamples_.pop_front();
    }
}

void VideoSound::Queue(const AudioChunk& chunk) {
    if (chunk.samples.empty()) return;
    MakeCurrent();
    Recycle();
    ALuint buffer = 0;
    if (spareBuffers_.empty()) {
        alGenBuffers(1, &buffer);
    } else {
        buffer = spareBuffers_.back();
        spareBuffers_.pop_back();
    }
    alGetError();
    alBufferData(
        buffer, format_.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, chunk.samples.data(),
        static_cast<ALsizei>(chunk.samples.size() * sizeof(chunk.samples[0])), format_.sampleRate);
    // A refused chunk is skipped; its buffer goes back for reuse and the queue's count stays
    // untouched.
    if (alGetError() != AL_NO_ERROR) {
        spareBuffers_.push_back(buffer);
        return;
    }
    alSourceQueueBuffers(source_, 1, &buffer);
    queuedSamples_.push_back(static_cast<int>(chunk.samples.size()) / format_.channels);
    // A source that ran dry has stopped by itself and needs a new start.
    if (!IsPlaying()) alSourcePlay(source_);
}

double VideoSound::QueuedSeconds() {
    MakeCurrent();
    Recycle();
    ALint offset = 0;
    // The offset counts from the oldest buffer still queued, hence Recycle first. Two buffers of
    // 4410 at 44100 Hz with an offset of 2205 leave 6615 samples, 0.15 seconds.
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    const long total = std::accumulate(queuedSamples_.begin(), queuedSamples_.end(), 0L);
    return static_cast<double>(std::max(0L, total - offset)) / format_.sampleRate;
}

void VideoSound::SetPaused(bool paused) {
    MakeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // The state checks matter: alSourcePlay on a playing source would start its queue over.
    if (paused && state == AL_PLAYING) alSourcePause(source_);
    if (!paused && state == AL_PAUSED) alSourcePlay(source_);
}

bool VideoSound::IsPlaying() const {
    MakeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

}  // namespace platform
