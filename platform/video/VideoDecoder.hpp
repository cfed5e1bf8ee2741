#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// Why a file cannot be played: not a video, damaged, cut short.
class VideoError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One picture: RGBA8, rows top to bottom, shown from `time` (seconds from the file's start).
struct VideoFrame {
    double time = 0.0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Sound as interleaved signed 16-bit samples, one per channel, heard from `time`.
struct AudioChunk {
    double time = 0.0;
    std::vector<std::int16_t> samples;
};

struct AudioFormat {
    int sampleRate = 0;
    int channels = 0;  // 1 or 2
};

// Reads a local video file with FFmpeg: its first video stream as RGBA frames and, when asked
// for, its first audio stream (track 0) as mono or stereo 16-bit sound at the stream's rate.
// Not thread-safe; one thread drives it.
class VideoDecoder {
  public:
    using Item = std::variant<std::monostate, VideoFrame, AudioChunk>;

    // Throws VideoError when the file cannot be opened or holds no decodable video stream.
    VideoDecoder(const std::string& path, bool withAudio);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    int Width() const;
    int Height() const;
    // Frames a second as the file states it; how long a frame stays up is its inverse.
    double FrameRate() const;
    // The sound's format, when the decoder was asked for sound and the file has some.
    std::optional<AudioFormat> Audio() const;

    // The next frame or piece of sound in file order; monostate at the end. Throws VideoError
    // on damaged data, and at the end when fewer frames came than the file announced (a file
    // cut short).
    Item Next();
    // Back to the file's start, as if just opened.
    void Rewind();
    // Where a picture's pixels go: a buffer of pixels no longer needed that `source` gives,
    // or new memory when it gives an empty one.
    void SetBufferSource(std::function<std::vector<std::uint8_t>()> source);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
