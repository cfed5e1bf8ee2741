#pragma once

#include <AL/alc.h>

#include <deque>
#include <vector>

#include "platform/video/VideoDecoder.hpp"

namespace platform {

// A video's sound streamed to the default OpenAL output through a queue of small buffers. It
// has its own device and context, made current around each call, so it lives beside the game's
// sound device. Main thread only.
class VideoSound {
  public:
    // Throws std::runtime_error when no OpenAL output opens.
    explicit VideoSound(AudioFormat format);
    ~VideoSound();
    VideoSound(const VideoSound&) = delete;
    VideoSound& operator=(const VideoSound&) = delete;

    // 0 to 1, from now on.
    void SetGain(float gain);
    float Gain() const;
    // Appends the samples to what is heard; playback starts, or starts again after running dry.
    void Queue(const AudioChunk& chunk);
    // Seconds queued and not yet heard.
    double QueuedSeconds();
    bool IsPlaying() const;
    // Holds the sound where it is, or lets it play on.
    void SetPaused(bool paused);

  private:
    void MakeCurrent() const;
    // Takes back the buffers OpenAL has played.
    void Recycle();

    AudioFormat format_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    unsigned int source_ = 0;
    std::vector<unsigned int> spareBuffers_;
    // Per-channel sample counts of the queued buffers, oldest first.
    std::deque<int> queuedSamples_;
};

}  // namespace platform
