#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A short sound held in memory as mono 16-bit PCM at its own sample rate. Clips never change
// once made, so any number of sources and devices share one.
class AudioClip {
  public:
    // Throws std::invalid_argument for a rate that is not positive or for no samples.
    AudioClip(std::string name, int sampleRate, std::vector<std::int16_t> samples);

    // Reads a WAV file in any layout SDL reads and mixes it down to mono 16-bit; the clip takes
    // the file's stem as its name. Throws std::runtime_error naming the file when it cannot.
    static std::shared_ptr<const AudioClip> LoadWav(const std::filesystem::path& path);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    const std::vector<std::int16_t>& Samples() const { return samples_; }
    // Seconds the clip lasts at pitch 1.
    double Duration() const;

  private:
    std::string name_;
    int sampleRate_;
    std::vector<std::int16_t> samples_;
};

}  // namespace platform
