// Frame time of the windowed game: the bot plays a 200-ring level in a portrait window
// (540 x 960, or --size WxH); one iteration is one whole frame (events, the game's frame,
// drawing the scene and the screens, the swap), unpaced. Reports the median, the 95th
// percentile and the worst frame in milliseconds (--frames N measures N frames instead of two
// minutes' worth, for a quick look). A second run keeps the game-over window open over the
// level with a small promotion video playing in it (from the demo store, as `--demo-store`
// starts it). --gles and --render-scale S work as in the game, but the scale is 1 unless
// given; with "auto" the governor has its frames to settle before the measured ones, and the
// scale it settled at is reported. Run under a display large enough for the window, e.g.
// tests/platform/window/run-with-display.sh for Xvfb and Mesa's software GL: bench/render/run.sh
// does that.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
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
// Frames before the measured ones: the first compile shaders and upload meshes; under
// "auto" the governor steps from 1 to its smallest scale in 300.
constexpr int kWarmUpFrames = 30;
constexpr int kSettleFrames = 900;

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(fraction * values.size()));
    return values[index];
}

Options BenchOptions(const Options& windowOptions, const std::filesystem::path& dataDir) {
    Options options = windowOptions;
    options.level = kLevel;
    options.seed = 1;
    options.headless = false;
    options.dataDir = dataDir.string();
    return options;
}

std::filesystem::path FreshFolder(const std::string& name) {
    const auto folder = std::filesystem::temp_directory_path() /
                        (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    return folder;
}

LevelData GameData() {
    return LevelData::Load(std::filesystem::path(RINGFALL_ASSETS_DIR) / "levels.json");
}

// A window taller than the display is shrunk to fit it: frames of another size than asked
// would be measured under the asked size's name.
bool DrawsAtAskedSize(benchmark::State& state, GameWindow& window, const Options& options) {
    const glm::ivec2 drawn = window.ScreenSize();
    if (drawn == glm::ivec2(options.screenWidth, options.screenHeight)) return true;
    const std::string message = "the window draws at " + std::to_string(drawn.x) + "x" +
                                std::to_string(drawn.y) + ", not the asked " +
                                std::to_string(options.screenWidth) + "x" +
                                std::to_string(options.screenHeight) +
                                ": the display is too small (bench/render/run.sh sizes one)";
    state.SkipWithError(message.c_str());
    return false;
}

void MeasureFrames(benchmark::State& state, GameWindow& window, const Options& options) {
    const int warmUp = options.renderScale ? kWarmUpFrames : kSettleFrames;
    for (int i = 0; i < warmUp; ++i) window.Frame(platform::MainLoop::kHeadlessFrameTime);
    std::vector<double> milliseconds;
    float lowest = window.RenderScale(), highest = lowest;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window.Frame(platform::MainLoop::kHeadlessFrameTime);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        milliseconds.push_back(elapsed.count() * 1000);
        lowest = std::min(lowest, window.RenderScale());
        highest = std::max(highest, window.RenderScale());
    }
    state.counters["median_ms"] = Percentile(milliseconds, 0.5);
    state.counters["p95_ms"] = Percentile(milliseconds, 0.95);
    state.counters["max_ms"] = Percentile(milliseconds, 1.0);
    // The scale at the end, and the range it took while measured.
    state.counters["scale"] = window.RenderScale();
    state.counters["scale_min"] = lowest;
    state.counters["scale_max"] = highest;
}

void WindowedFrame(benchmark::State& state, const Options& windowOptions) {
    const auto data_dir = FreshFolder("ringfall-bench-render");
    Options options = BenchOptions(windowOptions, data_dir);
    options.autoplay = true;
    GameWindow window(options, false);
    if (!DrawsAtAskedSize(state, window, options)) return;
    GameSession session(options, GameData(), RINGFALL_ASSETS_DIR);
    window.Attach(session);
    MeasureFrames(state, window, options);
    std::filesystem::remove_all(data_dir);
}

void WindowedFrameWithSmallPromotion(benchmark::State& state, const Options& windowOptions) {
    const auto data_dir = FreshFolder("ringfall-bench-promotion");
    Options options = BenchOptions(windowOptions, data_dir);
    options.demoStore = true;
    GameWindow window(options, false);
    if (!DrawsAtAskedSize(state, window, options)) return;
    GameSession session(options, GameData(), RINGFALL_ASSETS_DIR);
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
    MeasureFrames(state, window, options);
    std::filesystem::remove_all(data_dir);
}

}  // namespace

// The window's size, the context and the render scale go through the game's own option parser;
// --frames is the bench's own; the other arguments are the benchmark library's.
int main(int argc, char** argv) {
    std::vector<std::string> gameArguments;
    std::vector<char*> benchmarkArguments{argv[0]};
    std::optional<benchmark::IterationCount> frames;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if ((argument == "--size" || argument == "--render-scale") && i + 1 < argc) {
            gameArguments.insert(gameArguments.end(), {argv[i], argv[i + 1]});
            ++i;
        } else if (argument == "--gles") {
            gameArguments.emplace_back(argument);
        } else if (std::string_view(argv[i]) == "--frames" && i + 1 < argc) {
            frames = std::max(1L, std::atol(argv[i + 1]));
            ++i;
        } else {
            benchmarkArguments.push_back(argv[i]);
        }
    }
    int exitCode = 0;
    std::optional<Options> options = ParseOptions(gameArguments, std::cout, std::cerr, exitCode);
    if (!options) return exitCode;
    if (!options->renderScaleGiven) {
        options->renderScale = 1.0f;
        options->renderScaleGiven = true;
    }
    const std::string scale = options->renderScale ? std::to_string(*options->renderScale) : "auto";
    const std::string size = "/" + std::to_string(options->screenWidth) + "x" +
                             std::to_string(options->screenHeight) +
                             (options->gles ? "/gles" : "/gl") + "/scale:" + scale.substr(0, 4);
    // Two minutes of play at 60 frames a second.
    benchmark::RegisterBenchmark(("WindowedFrame" + size).c_str(), WindowedFrame, *options)
        ->Iterations(frames.value_or(7200))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    // One minute of the video playing.
    benchmark::RegisterBenchmark(("WindowedFrameWithSmallPromotion" + size).c_str(),
                                 WindowedFrameWithSmallPromotion, *options)
        ->Iterations(frames.value_or(3600))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    int count = static_cast<int>(benchmarkArguments.size());
    benchmark::Initialize(&count, benchmarkArguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, benchmarkArguments.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
