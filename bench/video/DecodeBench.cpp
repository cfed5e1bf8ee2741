// Decoding a promotion video as the player's thread does: every picture converted to RGBA and
// the sound to 16-bit samples. "x_realtime" is the decoding rate over the video's own frame
// rate: seconds of video decoded per second; above 1 the player keeps up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/video/VideoDecoder.hpp"

namespace {

void DecodePromoVideo(benchmark::State& state, const std::string& name) {
    platform::VideoDecoder decoder(std::string(RINGFALL_PROMO_DIR) + "/" + name, true);
    std::int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (;;) {
            platform::VideoDecoder::Item item = decoder.Next();
            if (std::holds_alternative<std::monostate>(item)) break;
            if (std::holds_alternative<platform::VideoFrame>(item)) ++frames;
            benchmark::DoNotOptimize(item);
        }
        decoder.Rewind();
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["x_realtime"] =
        static_cast<double>(frames) / decoder.FrameRate() / elapsed.count();
}

BENCHMARK_CAPTURE(DecodePromoVideo, sky_hopper, "sky-hopper.mp4")->UseRealTime();
BENCHMARK_CAPTURE(DecodePromoVideo, color_drift, "color-drift.mp4")->UseRealTime();
BENCHMARK_CAPTURE(DecodePromoVideo, neon_racer, "neon-racer.mp4")->UseRealTime();

}  // namespace
