/*
 * Decodes a video on a thread of its own and hands pictures and sound to the main thread through
 * bounded queues. Run shifts the decoder's times by the start of the current loop before pushing,
 * and a full queue makes it wait, which holds decoding to the taker's pace. Pixel buffers travel
 * the other way through spare_. format_ crosses the threads under its mutex and status_ is atomic,
 * while the sample counters and picturePushed_ belong to the decoding thread alone.
 */
#include "platform/video/VideoPlayback.hpp"

#include <algorithm>
#include <cmath>
#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "platform/core/Log.hpp"

namespace platform {
namespace {

// The decoder keeps ahead of the pictures with time to spare; the frame's own threads (a
// software GL's rasterisers among them) go first. Linux gives each thread its own nice value.
void LowerThisThreadsPriority() {
#if defined(__linux__)
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
}

}  // namespace

// thread_ is the last member declared, so the queues, the mutex and the counters exist before Run
// touches them.
VideoPlayback::VideoPlayback(std::string path, bool loop, bool withAudio)
    : thread_([this, path = std::move(path), loop, withAudio] { Run(path, loop, withAudio); }) {}

// The queues close before the join because Run may be waiting in Push, and a looping file never
// leaves its loop by itself. A Push that returns false makes Run return.
VideoPlayback::~VideoPlayback() {
    frames_.Close();
    audio_.Close();
    spare_.Close();
    thread_.join();
}

std::optional<VideoFrame> VideoPlayback::TakeFrameDueAt(double time) {
    std::optional<VideoFrame> latest;
    // With frames at 0.00, 0.04 and 0.08 queued and a time of 0.05, the first is recycled, the
    // second returned and the third stays queued.
    while (auto frame = frames_.PopIf([time](const VideoFrame& f) { return f.time <= time; })) {
        if (latest) Recycle(std::move(latest->pixels));
        latest = std::move(frame);
    }
    return latest;
}

void VideoPlayback::Recycle(std::vector<std::uint8_t> pixels) {
    spare_.PushReplacingOldest(std::move(pixels));
}

std::optional<AudioFormat> VideoPlayback::Audio() const {
    std::lock_guard lock(formatMutex_);
    return format_;
}

void VideoPlayback::Run(const std::string& path, bool loop, bool withAudio) {
    LowerThisThreadsPriority();
    try {
        VideoDecoder decoder(path, withAudio);
        decoder.SetBufferSource([this] {
            std::optional<std::vector<std::uint8_t>> pixels = spare_.TryPop();
            return pixels ? std::move(*pixels) : std::vector<std::uint8_t>();
        });
        {
            // Stored before any frame is pushed, so whoever has taken the first frame can rely on
            // Audio() being final.
            std::lock_guard lock(formatMutex_);
            format_ = decoder.Audio();
        }
        const double frameDuration = 1.0 / decoder.FrameRate();
        double loopStart = 0.0;
        for (;;) {
            double loopEnd = loopStart;
            bool anyFrame = false;
            for (;;) {
                VideoDecoder::Item item = decoder.Next();
                if (auto* frame = std::get_if<VideoFrame>(&item)) {
                    frame->time += loopStart;
                    // A loop lasts until its last picture has had its full duration: at 25 frames
                    // a second with the last frame at 1.96, the next loop starts at 2.0.
                    loopEnd = std::max(loopEnd, frame->time + frameDuration);
                    anyFrame = true;
                    if (!frames_.Push(std::move(*frame))) return;
                    picturePushed_ = true;
                } else if (auto* chunk = std::get_if<AudioChunk>(&item)) {
                    chunk->time += loopStart;
                    if (!PushAudio(std::move(*chunk))) return;
                } else {
                    break;
                }
            }
            // Without this a looping file with no pictures would spin here for ever.
            if (!anyFrame) throw VideoError("no picture decodes");
            if (decoder.Audio() && !PadAudioTo(loopStart, loopEnd)) return;
            if (!loop) {
                // Frames may still be queued at this point, so a reader has to see the queue empty
                // as well before it stops.
                status_ = Status::Ended;
                return;
            }
            loopStart = loopEnd;
            decoder.Rewind();
        }
    } catch (const VideoError& error) {
        Log::Warning(LogCategory::Video, "cannot play " + path + ": " + error.what());
        status_ = Status::Failed;
    }
}

bool VideoPlayback::PushAudio(AudioChunk chunk) {
    // Read without the lock, since this same thread is the one that writes format_.
    const int channels = format_->channels;
    std::int64_t count = static_cast<std::int64_t>(chunk.samples.size()) / channels;
    if (samplesToDrop_ > 0) {
        // An excess of 1000 with chunks of 400 swallows two chunks whole and 200 samples of the
        // third.
        const std::int64_t dropped = std::min(count, samplesToDrop_);
        chunk.samples.erase(
            chunk.samples.begin(),
            chunk.samples.begin() + static_cast<std::ptrdiff_t>(dropped * channels));
        samplesToDrop_ -= dropped;
        count -= dropped;
        if (count == 0) return true;
    }
    loopSamples_ += count;
    // The player takes sound only from its first picture on; sound that the file holds before
    // that picture must not fill the queue and stall the decoding that would bring it.
    if (!picturePushed_) return audio_.PushReplacingOldest(std::move(chunk));
    return audio_.Push(std::move(chunk));
}

bool VideoPlayback::PadAudioTo(double loopStart, double loopEnd) {
    const double rate = format_->sampleRate;
    // For 2 seconds of picture at 48000 Hz the target is 96000. After 95000 samples, 1000 of
    // silence follow; after 97000, the next loop drops its first 1000.
    const auto target = static_cast<std::int64_t>(std::llround((loopEnd - loopStart) * rate));
    const std::int64_t missing = target - loopSamples_;
    const double soundEnd = loopStart + static_cast<double>(loopSamples_) / rate;
    loopSamples_ = 0;
    if (missing <= 0) {
        samplesToDrop_ = -missing;
        return true;
    }
    AudioChunk silence;
    silence.time = soundEnd;
    silence.samples.assign(static_cast<std::size_t>(missing * format_->channels), 0);
    return audio_.Push(std::move(silence));
}

}  // namespace platform
