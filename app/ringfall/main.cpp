#include <atomic>
#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>

#include "app/ringfall/GameSession.hpp"
#include "app/ringfall/GameWindow.hpp"
#include "app/ringfall/LevelData.hpp"
#include "app/ringfall/Options.hpp"
#include "app/ringfall/TemporaryFolder.hpp"
#include "platform/services/Screen.hpp"

namespace {

std::atomic<bool> stop_requested{false};

void RequestStop(int) {
    stop_requested = true;
}

// The window comes first: the game reads the screen size when its scene is made.
void RunWindowed(const Options& options, const LevelData& data,
                 const std::filesystem::path& assets) {
    const bool screenshot = !options.screenshotFile.empty();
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
    bool showHelp = false;
    std::optional<Options> options = ParseOptions(argc, argv, showHelp);
    if (!options) return 1;
    if (showHelp) return 0;
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);

    const std::filesystem::path assets = options->assetsDir.empty()
                                             ? std::filesystem::path(RINGFALL_ASSETS_DIR)
                                             : std::filesystem::path(options->assetsDir);
    try {
        LevelData data = LevelData::Load(assets / "levels.json");
        if (options->headless) {
            // A headless run replays: without --data-dir it starts from no stored progress
            // and leaves none behind.
            std::optional<TemporaryFolder> scratch;
            if (options->dataDir.empty()) options->dataDir = scratch.emplace().path().string();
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
