#include "app/ringfall/Options.hpp"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "usage: ringfall [--headless | --screenshot FILE] [--level L] [--seed S] [--frames N]\n"
    "                [--input FILE] [--autoplay] [--levels K] [--trace FILE] [--size WxH]\n"
    "                [--fullscreen] [--show-fps] [--data-dir DIR] [--assets DIR]\n"
    "                [--remote-settings FILE] [--ad-networks FILE] [--sync-config FILE]\n"
    "                [--demo-store]\n"
    "\n"
    "Plays Ringfall in a window: hold a mouse button, a touch or the space bar to drop the\n"
    "ball; Escape quits, F11 switches full screen.\n"
    "\n"
    "  --headless       run without window or sound, frames of exactly 1/60 s\n"
    "  --screenshot FILE  render the frames (of exactly 1/60 s, without sound) off screen\n"
    "                   and write the last one to FILE as a PNG, then exit\n"
    "  --level L        store L as the current level before the game starts\n"
    "  --seed S         seed of the shared random generator (default: from the clock)\n"
    "  --frames N       stop after N frames (default: run until interrupted; 1 with\n"
    "                   --screenshot)\n"
    "  --input FILE     scripted touches and clicks, one a line: \"FRAME press\",\n"
    "                   \"FRAME release\" or \"FRAME click NAME\" (NAME: play, sound,\n"
    "                   vibrate, settings, retry, continue, next, ad_close, rate_now,\n"
    "                   rate_later, promo_play, promo_close)\n"
    "  --autoplay       let the bot play\n"
    "  --levels K       stop after K level results (finished or crashed)\n"
    "  --trace FILE     write the game's events to FILE, one JSON object a line\n"
    "  --size WxH       window or screen size in pixels (default 540x960; 1080x1920\n"
    "                   headless)\n"
    "  --fullscreen     start in full screen\n"
    "  --show-fps       draw the frame rate\n"
    "  --data-dir DIR   keep preferences and caches in DIR\n"
    "                   (default: $XDG_DATA_HOME/ringfall or ~/.local/share/ringfall)\n"
    "  --assets DIR     the game's assets (default: the assets folder of the source tree)\n"
    "  --remote-settings FILE  the remote settings, a JSON object of key to bool, integer\n"
    "                   or text, reloaded when it changes (default:\n"
    "                   remote-settings.json in the data folder)\n"
    "  --ad-networks FILE  how the two simulated ad networks serve, a JSON file (default:\n"
    "                   both fill every request after half a second)\n"
    "  --sync-config FILE  where the sync client finds the store of the promotions, in\n"
    "                   ringfall-sync's settings format (default:\n"
    "                   $XDG_CONFIG_HOME/ringfall/sync.conf, if there is one)\n"
    "  --demo-store     serve the demo promotions from a local ringfall-store for this run\n"
    "  --help           show this text\n";

template <class T>
bool ParseNumber(const char* text, T& out, T min) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(text, &end, 10);
    if (*end || errno || value < static_cast<long long>(min)) return false;
    out = static_cast<T>(value);
    return static_cast<long long>(out) == value;
}

bool ParseSize(const char* text, int& width, int& height) {
    if (!text) return false;
    char* end = nullptr;
    long w = std::strtol(text, &end, 10);
    if (end == text || *end != 'x') return false;
    const char* rest = end + 1;
    long h = std::strtol(rest, &end, 10);
    if (end == rest || *end || w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv, bool& showHelp) {
    Options options;
    showHelp = false;
    auto fail = [](const std::string& message) -> std::optional<Options> {
        std::fprintf(stderr, "ringfall: %s\n%s", message.c_str(), kUsage);
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            showHelp = true;
            return options;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--autoplay") {
            options.autoplay = true;
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--demo-store") {
            options.demoStore = true;
        } else if (arg == "--show-fps") {
            options.showFps = true;
        } else if (arg == "--frames") {
            long count = 0;
            if (!ParseNumber(value(), count, 0L)) return fail("--frames needs a whole number");
            options.frames = count;
        } else if (arg == "--levels") {
            long count = 0;
            if (!ParseNumber(value(), count, 1L)) return fail("--levels needs a number from 1");
            options.levels = count;
        } else if (arg == "--level") {
            int level = 0;
            if (!ParseNumber(value(), level, 1)) return fail("--level needs a number from 1");
            options.level = level;
        } else if (arg == "--seed") {
            long long seed = 0;
            if (!ParseNumber(value(), seed, 0LL)) return fail("--seed needs a whole number");
            options.seed = static_cast<std::uint64_t>(seed);
        } else if (arg == "--size") {
            if (!ParseSize(value(), options.screenWidth, options.screenHeight)) {
                return fail("--size needs WIDTHxHEIGHT in pixels, such as 540x960");
            }
            options.sizeGiven = true;
        } else if (arg == "--input" || arg == "--trace" || arg == "--data-dir" ||
                   arg == "--assets" || arg == "--screenshot" || arg == "--remote-settings" ||
                   arg == "--ad-networks" || arg == "--sync-config") {
            const char* text = value();
            if (!text || !*text) return fail(std::string(arg) + " needs a path");
            std::string& target = arg == "--input"        ? options.inputFile
                                  : arg == "--trace"      ? options.traceFile
                                  : arg == "--data-dir"   ? options.dataDir
                                  : arg == "--screenshot" ? options.screenshotFile
                                  : arg == "--remote-settings" ? options.remoteSettingsFile
                                  : arg == "--ad-networks"     ? options.adNetworksFile
                                  : arg == "--sync-config"     ? options.syncConfigFile
                                                               : options.assetsDir;
            target = text;
        } else {
            return fail("unknown option " + std::string(arg));
        }
    }
    if (options.headless && !options.screenshotFile.empty()) {
        return fail("--screenshot needs the renderer; it cannot be --headless");
    }
    if (options.demoStore && (!options.remoteSettingsFile.empty() || !options.syncConfigFile.empty())) {
        return fail("--demo-store brings its own store and remote settings; it takes neither "
                    "--sync-config nor --remote-settings");
    }
    if (!options.sizeGiven && !options.headless) {
        options.screenWidth = 540;
        options.screenHeight = 960;
    }
    return options;
}
