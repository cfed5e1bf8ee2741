#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>

// The command line of the game.
struct Options {
    bool headless = false;
    std::optional<long> frames;
    std::optional<int> level;
    std::optional<std::uint64_t> seed;
    std::string inputFile;
    bool autoplay = false;
    int reactionMs = 0;  // the bot's time between seeing and acting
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
    bool verbose = false;
    // An OpenGL ES 3.0 context instead of OpenGL 3.3 core (--gles or RINGFALL_GLES=1).
    bool gles = false;
    // The 3D scene's share of the window's width and height, 0.5 to 1; none for "auto", the
    // governor's choice from the frame times. Unless given: auto in a window, 1 off screen.
    std::optional<float> renderScale;
    bool renderScaleGiven = false;
};

// Parses the arguments after the program's name. Returns none when the program is to end at
// once with `exitCode`: 0 after --help or --version (written to `out`), 1 after a usage error
// (one line "ringfall: ..." and a pointer to --help, written to `err`).
std::optional<Options> ParseOptions(std::span<const std::string> args, std::ostream& out,
                                    std::ostream& err, int& exitCode);
