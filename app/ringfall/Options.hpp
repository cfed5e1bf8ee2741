#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The command line of the game.
struct Options {
    bool headless = false;
    std::optional<long> frames;
    std::optional<int> level;
    std::optional<std::uint64_t> seed;
    std::string inputFile;
    bool autoplay = false;
    std::optional<long> levels;
    std::string traceFile;
    std::string dataDir;
    std::string assetsDir;
    std::string remoteSettingsFile;
    std::string adNetworksFile;
    // Empty: the default sync settings file, when there is one.
    std::string syncConfigFile;
    bool demoStore = false;
    // 1080 x 1920 headless, 540 x 960 for the window, unless given.
    int screenWidth = 1080;
    int screenHeight = 1920;
    bool sizeGiven = false;
    std::string screenshotFile;
    bool fullscreen = false;
    bool showFps = false;
};

// Parses argv; on a usage error prints it with the usage to standard error and returns none.
// --help prints the usage to standard output and sets showHelp.
std::optional<Options> ParseOptions(int argc, char** argv, bool& showHelp);
