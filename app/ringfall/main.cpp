#include <atomic>
#include <csignal>
#include <cstdio>
#include <exception>

#include "app/ringfall/GameSession.hpp"
#include "app/ringfall/LevelData.hpp"
#include "app/ringfall/Options.hpp"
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

    const std::filesystem::path assets = options->assetsDir.empty()
                                             ? std::filesystem::path(RINGFALL_ASSETS_DIR)
                                             : std::filesystem::path(options->assetsDir);
    try {
        LevelData data = LevelData::Load(assets / "levels.json");
        platform::Screen::SetSize(options->screenWidth, options->screenHeight);
        GameSession session(*options, data, assets);
        session.Run(stop_requested);
    } catch (const LevelDataError& error) {
        std::fprintf(stderr, "ringfall: %s\n", error.what());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ringfall: %s\n", error.what());
        return 2;
    }
    return 0;
}
