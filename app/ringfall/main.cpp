#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string_view>

#include "app/ringfall/AssetsFolder.hpp"
#include "app/ringfall/GameSession.hpp"
#include "app/ringfall/GameWindow.hpp"
#include "app/ringfall/LevelData.hpp"
#include "app/ringfall/Options.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TemporaryFolder.hpp"
#include "platform/services/Screen.hpp"

namespace {

// Shared between the signal handlers and the running loop, so it is atomic; the handler does
// nothing but set it.
std::atomic<bool> stop_requested{false};

void RequestStop(int) {
    stop_requested = true;
}

// Warnings and errors always reach the terminal; information lines only when asked for, for
// every area with --verbose, or area by area with RINGFALL_LOG ("info", "sync=debug,ads=info").
void SetLogVerbosity(bool verbose) {
    platform::Log::SetStderrLevel(verbose ? platform::LogLevel::Info : platform::LogLevel::Warning);
    if (const char* wanted = std::getenv("RINGFALL_LOG")) {
        if (const auto fault = platform::Log::Configure(wanted)) {
            platform::Log::Warning("RINGFALL_LOG: " + *fault);
        }
    }
}

// The window comes first: the game reads the screen size when its scene is made.
void RunWindowed(const Options& options, const LevelData& data,
                 const std::filesystem::path& assets) {
    const bool screenshot = !options.screenshotFile.empty();
    // Declared before the session, the window is also destroyed after it.
    GameWindow window(options, screenshot);
    GameSession session(options, data, assets);
    window.Attach(session);
    const long frames = screenshot ? window.Screenshot(options.screenshotFile,
                                                       options.frames.value_or(1), stop_requested)
                                   : window.Play(stop_requested);
    session.PrintSummary(frames);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    int exitCode = 0;
    std::optional<Options> options = ParseOptions(args, std::cout, std::cerr, exitCode);
    if (!options) return exitCode;
    SetLogVerbosity(options->verbose);
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    try {
        // A headless run replays: without --data-dir it starts from no stored progress and
        // leaves none behind.
        std::optional<platform::TemporaryFolder> scratch;
        if (options->headless && options->dataDir.empty()) {
            options->dataDir = scratch.emplace().path().string();
        }
        const std::filesystem::path assets = FindAssetsFolder(options->assetsDir);
        LevelData data = LevelData::Load(assets / "levels.json");
        if (options->headless) {
            platform::Screen::SetSize(options->screenWidth, options->screenHeight);
            GameSession session(*options, data, assets);
            session.Run(stop_requested);
        } else {
            RunWindowed(*options, data, assets);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ringfall: %s\n", error.what());
        return 2;
    }
    return 0;
}
