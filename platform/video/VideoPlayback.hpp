#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/video/BoundedQueue.hpp"
#include "platform/video/VideoDecoder.hpp"

namespace platform {

// One run through one file: a decoding thread that fills two small queues, frames and sound,
// ahead of the main thread that takes them. Frame times grow across loops, so a looped file
// reads as one endless stream; each loop's sound is cut or padded to the loop's picture length
// so that sound and picture stay together. The thread is joined when the playback is destroyed.
class VideoPlayback {
  public:
    enum class Status { Running, Ended, Failed };

    static constexpr std::size_t kFrameQueueSize = 3;
    static constexpr std::size_t kAudioQueueSize = 64;
    // The most pictures' pixels a playback ever holds.
    static constexpr std::size_t kPictureBuffers = kFrameQueueSize + 4;

    VideoPlayback(std::string path, bool loop, bool withAudio);
    ~VideoPlayback();
    VideoPlayback(const VideoPlayback&) = delete;
    VideoPlayback& operator=(const VideoPlayback&) = delete;

    // Running while frames may still come; Ended once a file that does not loop has given all
    // of them; Failed after the one warning that says why the file cannot be played.
    Status CurrentStatus() const { return status_.load(); }

    // The latest frame whose time has come, dropping the earlier ones; none when the next frame
    // is not due yet or not decoded yet.
    std::optional<VideoFrame> TakeFrameDueAt(double time);
    std::optional<VideoFrame> TakeFirstFrame() { return frames_.TryPop(); }
    // Hands back the pixels of a picture taken before, for a later picture to be decoded into:
    // a playing video allocates no memory for its pictures. Never waits.
    void Recycle(std::vector<std::uint8_t> pixels);
    std::size_t QueuedFrames() const { return frames_.Size(); }
    // The sound's format once the file is open; none for a file without sound or when sound
    // was not asked for.
    std::optional<AudioFormat> Audio() const;
    std::optional<AudioChunk> TakeAudio() { return audio_.TryPop(); }

  private:
    void Run(const std::string& path, bool loop, bool withAudio);
    // Sends sound on, keeping the loop's sound as long as its picture. False once stopped.
    bool PushAudio(AudioChunk chunk);
    bool PadAudioTo(double loopStart, double loopEnd);

    BoundedQueue<VideoFrame> frames_{kFrameQueueSize};
    BoundedQueue<AudioChunk> audio_{kAudioQueueSize};
    // Room for every picture's pixels there can be: the decoder takes new memory only when
    // this is empty, and then at most the queued pictures, the one it holds, the one shown and
    // two on their way back are out.
    BoundedQueue<std::vector<std::uint8_t>> spare_{kPictureBuffers};
    std::atomic<Status> status_{Status::Running};
    mutable std::mutex formatMutex_;
    std::optional<AudioFormat> format_;
    // Samples (per channel) sent so far for the running loop, and the excess of the previous
    // loop's sound still to drop.
    std::int64_t loopSamples_ = 0;
    std::int64_t samplesToDrop_ = 0;
    bool picturePushed_ = false;
    std::jthread thread_;
};

}  // namespace platform
