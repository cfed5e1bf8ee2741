/*
 * Turns a WAV file into an immutable mono 16-bit clip. LoadWav lets SDL decode the file, ToMono16
 * converts the bytes, and the constructor checks the result, so a clip has at least one sample and
 * a positive rate.
 */
#include "platform/audio/AudioClip.hpp"

#include <SDL.h>

#include <cstring>
#include <stdexcept>

namespace platform {
namespace {

// Frees SDL's buffer on every way out of LoadWav, including the throws.
struct WavBuffer {
    Uint8* data = nullptr;
    ~WavBuffer() { SDL_FreeWAV(data); }
};

std::runtime_error WavError(const std::filesystem::path& path, const std::string& reason) {
    return std::runtime_error("cannot load sound " + path.string() + ": " + reason);
}

// SDL's converter works in place in a buffer len_mult times the input's size.
std::vector<std::int16_t> ToMono16(const std::filesystem::path& path, const SDL_AudioSpec& format,
                                   const Uint8* data, Uint32 length) {
    SDL_AudioCVT cvt;
    // Source and target rate are the same, so only sample format and channel count change and the
    // clip keeps the file's rate.
    if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS, 1,
                          format.freq) < 0) {
        throw WavError(path, SDL_GetError());
    }
    // With a len_mult of 2, 1000 input bytes get a 2000-byte buffer, leaving room for the samples
    // to grow in place.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * cvt.len_mult);
    std::memcpy(work.data(), data, length);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) throw WavError(path, SDL_GetError());
    // len_cvt is only filled in by a conversion; without one the input length stands.
    const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
    // The division drops an incomplete last sample: 5 bytes give 2 samples.
    std::vector<std::int16_t> samples(bytes / sizeof(std::int16_t));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(std::int16_t));
    return samples;
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<std::int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {
    if (sampleRate_ <= 0)
        throw std::invalid_argument("clip " + name_ + ": sample rate not positive");
    if (samples_.empty()) throw std::invalid_argument("clip " + name_ + ": no samples");
}

std::shared_ptr<const AudioClip> AudioClip::LoadWav(const std::filesystem::path& path) {
    SDL_AudioSpec format;
    WavBuffer wav;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.string().c_str(), &format, &wav.data, &length)) {
        throw WavError(path, SDL_GetError());
    }
    if (length == 0) throw WavError(path, "no samples");
    std::vector<std::int16_t> samples = ToMono16(path, format, wav.data, length);
    if (samples.empty()) throw WavError(path, "no samples");
    return std::make_shared<const AudioClip>(path.stem().string(), format.freq, std::move(samples));
}

double AudioClip::Duration() const {
    // 22050 samples at a rate of 44100 last 0.5 seconds.
    return static_cast<double>(samples_.size()) / static_cast<double>(sampleRate_);
}

}  // namespace platform
