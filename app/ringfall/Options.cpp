#include "app/ringfall/Options.hpp"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "usage: ringfall [--headless] [--frames N] [--size WxH] [--data-dir DIR]\n"
    "\n"
    "Plays Ringfall. Until the window arrives the game runs its headless loop.\n"
    "\n"
    "  --headless       run without window or sound, frames of exactly 1/60 s\n"
    "  --frames N       stop after N frames (default: run until interrupted)\n"
    "  --size WxH       screen size in pixels (default 1080x1920)\n"
    "  --data-dir DIR   keep preferences and caches in DIR\n"
    "                   (default: $XDG_DATA_HOME/ringfall or ~/.local/share/ringfall)\n"
    "  --help           show this text\n";

bool ParseCount(const char* text, long& out) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < 0) return false;
    out = value;
    return true;
}

bool ParseSize(const char* text, int& width, int& height) {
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
        } else if (arg == "--frames") {
            const char* text = value();
            long count = 0;
            if (!text || !ParseCount(text, count)) return fail("--frames needs a whole number");
            options.frames = count;
        } else if (arg == "--size") {
            const char* text = value();
            if (!text || !ParseSize(text, options.screenWidth, options.screenHeight)) {
                return fail("--size needs WIDTHxHEIGHT in pixels, such as 540x960");
            }
        } else if (arg == "--data-dir") {
            const char* text = value();
            if (!text || !*text) return fail("--data-dir needs a folder");
            options.dataDir = text;
        } else {
            return fail("unknown option " + std::string(arg));
        }
    }
    return options;
}
