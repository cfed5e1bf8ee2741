// Frame time of the windowed game: the bot plays a 200-ring level in a 540 x 960 window;
// one iteration is one whole frame (events, the game's frame, drawing the scene and the
// screens, the swap), unpaced. Reports the median and the 95th percentile in milliseconds.
// A second run keeps the game-over window open over the level with a small promotion
// video playing in it (the demo store, as `--demo-store` starts it).
// Run under a display, e.g. tests/platform/window/run-with-display.sh for Xvfb and Mesa's
// software GL: bench/render/run.sh does that.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/ringfall/GameSession.hpp"
#include "app/ringfall/GameWindow.hpp"
#include "app/ringfall/LevelData.hpp"
#include "crosspromo/WaveAds.hpp"
#include "ui/UIManager.hpp"
#include "platform/core/MainLoop.hpp"

namespace {

// Past the scripted levels and 50 loop levels, every road has 200 rings.
constexpr int kLevel = 200;

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(fraction * values.size()));
    return values[index];
}

void MeasureFrames(benchmark::State& state, GameWindow& window) {
    std::vector<double> milliseconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window.Frame(platform::MainLoop::kHeadlessFrameTime);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        milliseconds.push_back(elapsed.count() * 1000);
    }
    state.counters["median_ms"] = Percentile(milliseconds, 0.5);
    state.counters["p95_ms"] = Percentile(milliseconds, 0.95);
    state.counters["max_ms"] = Percentile(milliseconds, 1.0);
}

Options WindowOptions(const std::filesystem::path& data_dir) {
    Options options;
    options.level = kLevel;
    options.seed = 1;
    options.headless = false;
    options.screenWidth = 540;
    options.screenHeight = 960;
    options.dataDir = data_dir.string();
    return options;
}

std::filesystem::path DataFolder(const char* name) {
    const auto folder = std::filesystem::temp_directory_path() /
                        (std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    return folder;
}

void WindowedFrame(benchmark::State& state) {
    const auto data_dir = DataFolder("ringfall-bench-render");
    Options options = WindowOptions(data_dir);
    options.autoplay = true;
    const LevelData data =
        LevelData::Load(std::filesystem::path(RINGFALL_ASSETS_DIR) / "levels.json");
    GameWindow window(options, false);
    GameSession session(options, data, RINGFALL_ASSETS_DIR);
    window.Attach(session);
    // The first frames compile shaders and upload meshes.
    for (int i = 0; i < 30; ++i) window.Frame(platform::MainLoop::kHeadlessFrameTime);
    MeasureFrames(state, window);
    std::filesystem::remove_all(data_dir);
}

void WindowedFrameWithSmallPromotion(benchmark::State& state) {
    const auto data_dir = DataFolder("ringfall-bench-promotion");
    Options options = WindowOptions(data_dir);
    options.demoStore = true;
    const LevelData data =
        LevelData::Load(std::filesystem::path(RINGFALL_ASSETS_DIR) / "levels.json");
    GameWindow window(options, false);
    GameSession session(options, data, RINGFALL_ASSETS_DIR);
    window.Attach(session);
    auto* promotion = MyMonetization::WaveAds::WaveAds::Instance();
    // The store answers in real time: the catalogue and its videos arrive meanwhile.
    for (int i = 0; i < 600 && promotion->adsDetails.size() < 2; ++i) {
        window.Frame(platform::MainLoop::kHeadlessFrameTime);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (promotion->adsDetails.empty()) {
        state.SkipWithError("the demo store served no promotion");
        return;
    }
    session.game().ui->ShowGameOver(false);
    for (int i = 0; i < 30; ++i) window.Frame(platform::MainLoop::kHeadlessFrameTime);
    MeasureFrames(state, window);
    std::filesystem::remove_all(data_dir);
}

// Two minutes of play at 60 frames a second.
BENCHMARK(WindowedFrame)->Iterations(7200)->UseManualTime()->Unit(benchmark::kMillisecond);
// One minute with the video playing.
BENCHMARK(WindowedFrameWithSmallPromotion)
    ->Iterations(3600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
