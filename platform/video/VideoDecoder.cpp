/*
 * Decodes one video file with FFmpeg into a series of items: RGBA pictures, 16-bit sound and at
 * last an end mark. Next first takes what the codecs have ready and reads another packet only when
 * they have nothing, so the caller sets the pace. State keeps one packet and one frame that both
 * codecs share, so a received frame is converted before the next Receive. At the end of input the
 * codecs are flushed and emptied before the end is reported; Rewind resets this for another pass.
 */
#include "platform/video/VideoDecoder.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <mutex>

namespace platform {
namespace {

std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg would print its own lines for every damaged packet; the player logs one warning.
void QuietFfmpegLog() {
    // The level holds for the whole process, and decoders may be built on several threads, hence
    // once.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

struct CodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextDeleter>;

CodecContext OpenCodec(const AVStream& stream) {
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec) throw VideoError("no decoder for its format");
    CodecContext context(avcodec_alloc_context3(codec));
    if (!context) throw VideoError("out of memory");
    if (avcodec_parameters_to_context(context.get(), stream.codecpar) < 0) {
        throw VideoError("unreadable stream parameters");
    }
    // The playback already runs on a thread of its own.
    context->thread_count = 1;
    context->pkt_timebase = stream.time_base;
    if (int code = avcodec_open2(context.get(), codec, nullptr); code < 0) {
        throw VideoError("cannot open its decoder: " + ErrorText(code));
    }
    return context;
}

// Finds the first stream of the kind that is real content (not an embedded cover picture).
int FindStream(const AVFormatContext& format, AVMediaType type) {
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVStream& stream = *format.streams[i];
        if (stream.codecpar->codec_type == type &&
            !(stream.disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

struct VideoDecoder::State {
    AVFormatContext* format = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    CodecContext video;
    CodecContext audio;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AudioFormat audioFormat;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* picture = nullptr;  // RGBA, as FFmpeg lays it out
    std::function<std::vector<std::uint8_t>()> buffers;
    bool inputEnded = false;
    bool videoDrained = false;
    bool audioDrained = false;
    std::int64_t framesThisPass = 0;
    double lastVideoTime = -1.0;

    // Also runs when the decoder's constructor throws halfway, as state_ is complete by then; the
    // free functions accept the null pointers of what was not made yet.
    ~State() {
        av_frame_free(&picture);
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        sws_freeContext(scaler);
        avformat_close_input(&format);
    }

    const AVStream& VideoStream() const { return *format->streams[videoIndex]; }
    const AVStream& AudioStream() const { return *format->streams[audioIndex]; }

    // Uses the average rate, then the stream's base rate: 30000/1001 gives about 0.0334 s. Without
    // a usable rate it assumes 30 pictures a second, so the result is above zero.
    double FrameDuration() const {
        const AVRational rate = VideoStream().avg_frame_rate.num > 0 ? VideoStream().avg_frame_rate
                                                                     : VideoStream().r_frame_rate;
        return rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 30.0;
    }

    // Seconds from the stream's first timestamp; a frame without one follows the previous.
    static double TimeOf(const AVStream& stream, std::int64_t timestamp, double fallback) {
        if (timestamp == AV_NOPTS_VALUE) return fallback;
        // With a time base of 1/90000 and a start of 3000, timestamp 93000 is (93000 - 3000) /
        // 90000 = 1 second.
        const std::int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
        return static_cast<double>(timestamp - start) * av_q2d(stream.time_base);
    }

    // Null data starts the flush. A codec whose output is full answers EAGAIN, which throws here
    // like damage, so a packet may be sent only after Receive has returned false for that codec.
    void Send(AVCodecContext& codec, const AVPacket* data) {
        const int code = avcodec_send_packet(&codec, data);
        if (code < 0 && code != AVERROR_EOF) throw VideoError("damaged data: " + ErrorText(code));
    }

    void ReadPacket() {
        const int code = av_read_frame(format, packet);
        if (code == AVERROR_EOF) {
            // From here on the codecs get no more packets but may still hold delayed frames, which
            // the flush makes them give out.
            inputEnded = true;
            Send(*video, nullptr);
            if (audio) Send(*audio, nullptr);
            return;
        }
        if (code < 0) throw VideoError("cannot read: " + ErrorText(code));
        if (packet->stream_index == videoIndex) {
            Send(*video, packet);
        } else if (audio && packet->stream_index == audioIndex) {
            Send(*audio, packet);
        }
        // av_read_frame hands over a reference for each packet, also for streams nobody decodes,
        // and it must be dropped before the next read.
        av_packet_unref(packet);
    }

    // True when the codec gave a frame; false when it needs more input or is drained.
    bool Receive(AVCodecContext& codec, bool& drained) {
        if (drained) return false;
        const int code = avcodec_receive_frame(&codec, frame);
        if (code == AVERROR(EAGAIN)) return false;
        if (code == AVERROR_EOF) {
            drained = true;
            return false;
        }
        if (code < 0) throw VideoError("damaged data: " + ErrorText(code));
        return true;
    }

    VideoFrame ConvertPicture() {
        VideoFrame out;
        out.width = frame->width;
        out.height = frame->height;
        // A picture without a timestamp is placed one frame duration after the previous one, at 25
        // a second 0.44 after 0.40. The first one falls to 0, as a negative lastVideoTime means
        // that none came yet.
        out.time = TimeOf(VideoStream(), frame->best_effort_timestamp,
                          lastVideoTime < 0 ? 0.0 : lastVideoTime + FrameDuration());
        lastVideoTime = out.time;
        // Returns the same scaler while size and format stay the same and otherwise replaces it,
        // freeing the old one, so a stream may change its picture size midway.
        scaler = sws_getCachedContext(
            scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
            frame->width, frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) throw VideoError("cannot convert its pictures");
        // swscale's vector code writes a little past the end of rows whose width is not a
        // multiple of its step, so it draws into FFmpeg's padded buffer, which is then packed.
        if (picture->width != frame->width || picture->height != frame->height) {
            // av_frame_unref also clears the fields, so they are set after it, and
            // av_frame_get_buffer needs them to size the buffer.
            av_frame_unref(picture);
            picture->format = AV_PIX_FMT_RGBA;
            picture->width = frame->width;
            picture->height = frame->height;
            if (av_frame_get_buffer(picture, 0) < 0) throw VideoError("out of memory");
        }
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, picture->data,
                  picture->linesize);
        if (buffers) out.pixels = buffers();
        out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 4);
        av_image_copy_to_buffer(out.pixels.data(), static_cast<int>(out.pixels.size()),
                                picture->data, picture->linesize, AV_PIX_FMT_RGBA, out.width,
                                out.height, 1);
        av_frame_unref(frame);
        ++framesThisPass;
        return out;
    }

    AudioChunk ConvertSound() {
        AudioChunk out;
        out.time = TimeOf(AudioStream(), frame->best_effort_timestamp, 0.0);
        // An upper bound per channel that counts samples the resampler still holds. The output is
        // interleaved in one plane, so 1024 in stereo need 2048 elements; the vector is cut below
        // to what was written.
        const int capacity = swr_get_out_samples(resampler, frame->nb_samples);
        out.samples.resize(static_cast<std::size_t>(capacity) * audioFormat.channels);
        std::uint8_t* planes[1] = {reinterpret_cast<std::uint8_t*>(out.samples.data())};
        const int written =
            swr_convert(resampler, planes, capacity,
                        const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
        av_frame_unref(frame);
        if (written < 0) throw VideoError("cannot convert its sound");
        out.samples.resize(static_cast<std::size_t>(written) * audioFormat.channels);
        return out;
    }

    // A file without sound is no fault: audio stays null, and its users test for that. The sample
    // rate is kept; mono stays mono, and other layouts are converted to stereo, six channels
    // becoming two.
    void OpenAudio() {
        audioIndex = FindStream(*format, AVMEDIA_TYPE_AUDIO);
        if (audioIndex < 0) return;
        audio = OpenCodec(AudioStream());
        audioFormat.sampleRate = audio->sample_rate;
        audioFormat.channels = audio->ch_layout.nb_channels == 1 ? 1 : 2;
        AVChannelLayout layout;
        av_channel_layout_default(&layout, audioFormat.channels);
        const int code = swr_alloc_set_opts2(&resampler, &layout, AV_SAMPLE_FMT_S16,
                                             audioFormat.sampleRate, &audio->ch_layout,
                                             audio->sample_fmt, audio->sample_rate, 0, nullptr);
        if (code < 0 || swr_init(resampler) < 0) throw VideoError("cannot convert its sound");
    }

    // A file cut short may still end cleanly in the demuxer; its frame count tells.
    void CheckComplete() const {
        // A count of 0 means that none is announced, and then nothing is checked. With 250
        // announced and 180 converted it throws "the file ends after 180 of 250 frames".
        const std::int64_t announced = VideoStream().nb_frames;
        if (announced > 0 && framesThisPass < announced) {
            throw VideoError("the file ends after " + std::to_string(framesThisPass) + " of " +
                             std::to_string(announced) + " frames");
        }
    }
};

VideoDecoder::VideoDecoder(const std::string& path, bool withAudio)
    : state_(std::make_unique<State>()) {
    QuietFfmpegLog();
    AVDictionary* options = nullptr;
    // A file can itself refer to other sources; this keeps FFmpeg from following such references
    // over any protocol but local files.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // The "file:" prefix keeps a colon in a local path from naming another protocol.
    const std::string url = "file:" + path;
    const int code = avformat_open_input(&state_->format, url.c_str(), nullptr, &options);
    // FFmpeg leaves unused options in the dictionary, so it is freed before the throw as well.
    av_dict_free(&options);
    if (code < 0) throw VideoError(ErrorText(code));
    if (avformat_find_stream_info(state_->format, nullptr) < 0) {
        throw VideoError("unreadable stream information");
    }
    state_->videoIndex = FindStream(*state_->format, AVMEDIA_TYPE_VIDEO);
    if (state_->videoIndex < 0) throw VideoError("no video stream");
    state_->video = OpenCodec(state_->VideoStream());
    if (state_->video->width <= 0 || state_->video->height <= 0) {
        throw VideoError("no picture size");
    }
    if (withAudio) state_->OpenAudio();
    state_->packet = av_packet_alloc();
    state_->frame = av_frame_alloc();
    state_->picture = av_frame_alloc();
    if (!state_->packet || !state_->frame || !state_->picture) throw VideoError("out of memory");
}

VideoDecoder::~VideoDecoder() = default;

int VideoDecoder::Width() const {
    return state_->video->width;
}

int VideoDecoder::Height() const {
    return state_->video->height;
}

double VideoDecoder::FrameRate() const {
    return 1.0 / state_->FrameDuration();
}

std::optional<AudioFormat> VideoDecoder::Audio() const {
    if (!state_->audio) return std::nullopt;
    return state_->audioFormat;
}

// Both codecs are emptied before a packet is read, as Send requires. Called again after the end,
// it gives the end again until Rewind.
VideoDecoder::Item VideoDecoder::Next() {
    State& s = *state_;
    for (;;) {
        if (s.Receive(*s.video, s.videoDrained)) return s.ConvertPicture();
        if (s.audio && s.Receive(*s.audio, s.audioDrained)) return s.ConvertSound();
        if (s.inputEnded) {
            // After the flush a decoder only gives frames and then its end.
            if (!s.videoDrained || (s.audio && !s.audioDrained)) continue;
            s.CheckComplete();
            return std::monostate{};
        }
        s.ReadPacket();
    }
}

void VideoDecoder::SetBufferSource(std::function<std::vector<std::uint8_t>()> source) {
    state_->buffers = std::move(source);
}

void VideoDecoder::Rewind() {
    State& s = *state_;
    const std::int64_t start = s.format->start_time == AV_NOPTS_VALUE ? 0 : s.format->start_time;
    // Stream -1 means that the times count in FFmpeg's common unit, as the format's start_time
    // does. The range ends at the start, so the seek may land there or earlier but not later.
    if (avformat_seek_file(s.format, -1, INT64_MIN, start, start, 0) < 0) {
        throw VideoError("cannot return to its start");
    }
    // Drops frames of the old pass and ends the flushed state. A codec left in it would answer new
    // packets with AVERROR_EOF, which Send ignores, and the new pass would give no frames.
    avcodec_flush_buffers(s.video.get());
    if (s.audio) {
        avcodec_flush_buffers(s.audio.get());
        // Starting the resampler anew drops sound it still held from the old pass.
        if (swr_init(s.resampler) < 0) throw VideoError("cannot convert its sound");
    }
    s.inputEnded = false;
    s.videoDrained = false;
    s.audioDrained = false;
    // Without this, pictures of the earlier pass would count towards the announced number and hide
    // a missing end.
    s.framesThisPass = 0;
    s.lastVideoTime = -1.0;
}

}  // namespace platform
