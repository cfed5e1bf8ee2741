#include <atomic>
#include <climits>
#include <csignal>
#include <cstdio>

#include "app/ringfall/Options.hpp"
#include "platform/core/MainLoop.hpp"
#include "platform/core/Scene.hpp"
#include "platform/services/DataFolder.hpp"
#include "platform/services/Preferences.hpp"
#include "platform/services/Screen.hpp"

namespace {

std::atomic<bool> stop_requested{false};

void RequestStop(int) {
    stop_requested = true;
}

}  // namespace

int main(int argc, char** argv) {
    bool showHelp = false;
    std::optional<Options> options = ParseOptions(argc, argv, showHelp);
    if (!options) return 1;
    if (showHelp) return 0;

    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    if (!options->dataDir.empty()) platform::SetDataFolder(options->dataDir);
    platform::Preferences preferences(platform::DataFolder() / "preferences");
    platform::Preferences::SetMain(&preferences);

    platform::Screen::SetSize(options->screenWidth, options->screenHeight);
    platform::Scene scene;
    platform::MainLoop loop(scene);
    long frames = 0;
    if (options->headless || options->frames) {
        frames = loop.RunFixed(options->frames.value_or(LONG_MAX),
                               platform::MainLoop::kHeadlessFrameTime, stop_requested);
    } else {
        frames = loop.RunPaced(stop_requested);
    }
    std::printf("{\"frames\":%ld}\n", frames);
    return 0;
}
