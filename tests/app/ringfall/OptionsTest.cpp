/*
 * Runs the command line parser on lists of arguments and checks the options, the exit code and the
 * text it writes. Parse wraps the call and returns all of these in one Parsed value, so a test
 * needs no process or real output stream. The tests cover accepted values, defaults that depend on
 * the mode, the two options that end the program early, and the exact wording of usage errors.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/ringfall/Options.hpp"

namespace {

// Empty options mean that the program should end with exitCode instead of starting the game.
struct Parsed {
    std::optional<Options> options;
    int exitCode;
    std::string out;
    std::string err;
};

Parsed Parse(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    // No test expects -1, so a parser that left the exit code unset would fail the comparisons
    // with 0 and 1.
    int exitCode = -1;
    auto options = ParseOptions(args, out, err, exitCode);
    return {std::move(options), exitCode, out.str(), err.str()};
}

TEST(GameOptions, ValuesInBothSpellings) {
    // Mixes "--name value" with "--name=value" and includes limits: 1000000 is the highest level,
    // 18446744073709551615 is the largest unsigned 64-bit number, and 0 frames is allowed although
    // 0 levels is not.
    const Parsed parsed =
        Parse({"--headless", "--level=1000000", "--seed", "18446744073709551615", "--frames=0",
               "--levels", "3", "--size", "720x1280", "--input", "in.txt",
               "--remote-settings=remote.json", "--ad-networks", "ads.json", "--verbose",
               "--gles", "--render-scale", "0.75"});
    // Stops here if parsing failed, since the lines below dereference the optional.
    ASSERT_TRUE(parsed.options) << parsed.err;
    EXPECT_EQ(parsed.exitCode, 0);
    EXPECT_TRUE(parsed.options->headless);
    EXPECT_EQ(parsed.options->level, 1'000'000);
    EXPECT_EQ(parsed.options->seed, 18446744073709551615ull);
    EXPECT_EQ(parsed.options->frames, 0);
    EXPECT_EQ(parsed.options->levels, 3);
    EXPECT_EQ(parsed.options->screenWidth, 720);
    EXPECT_EQ(parsed.options->screenHeight, 1280);
    EXPECT_EQ(parsed.options->inputFile, "in.txt");
    EXPECT_EQ(parsed.options->remoteSettingsFile, "remote.json");
    EXPECT_EQ(parsed.options->adNetworksFile, "ads.json");
    EXPECT_TRUE(parsed.options->verbose);
    EXPECT_TRUE(parsed.options->gles);
    EXPECT_TRUE(parsed.options->renderScaleGiven);
    // 0.75 has an exact binary form, as do 0.5 and 1, so comparing floats for equality is sound
    // here.
    EXPECT_EQ(parsed.options->renderScale, 0.75f);
}

TEST(GameOptions, TheRenderScaleIsAutoOrFixed) {
    // Auto leaves the scale empty, just as giving no option would; renderScaleGiven is what tells
    // the two apart.
    const Parsed automatic = Parse({"--render-scale=auto"});
    EXPECT_TRUE(automatic.options->renderScaleGiven);
    EXPECT_FALSE(automatic.options->renderScale);
    EXPECT_FALSE(Parse({}).options->renderScaleGiven);
    EXPECT_EQ(Parse({"--render-scale", "0.5"}).options->renderScale, 0.5f);
    EXPECT_EQ(Parse({"--render-scale", "1"}).options->renderScale, 1.0f);
}

TEST(GameOptions, TheScreenSizeDependsOnTheMode) {
    // Without an explicit size, a headless run is 1080 wide and a windowed one 540.
    EXPECT_EQ(Parse({"--headless"}).options->screenWidth, 1080);
    EXPECT_EQ(Parse({}).options->screenWidth, 540);
    EXPECT_EQ(Parse({}).options->screenHeight, 960);
}

TEST(GameOptions, HelpAndVersionEndTheProgramWithZero) {
    const Parsed help = Parse({"--help"});
    EXPECT_FALSE(help.options);
    EXPECT_EQ(help.exitCode, 0);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // usage text goes to the normal output, not to the error stream.
    EXPECT_EQ(help.out.rfind("usage: ringfall ", 0), 0u);
    const Parsed version = Parse({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "ringfall " RINGFALL_VERSION "\n");
}

TEST(GameOptions, UsageErrorsAreOneLineAndExitOne) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The argument is repeated in the message as typed. 99999999999999999999 exceeds even 64 bits
    // and must be reported like any other level out of range, not wrapped into a valid one.
    const std::string level = "--level: needs a whole number from 1 to 1000000, not ";
    // The path options need a folder that exists, and the system's temporary folder is one on any
    // machine.
    const std::string folder = std::filesystem::temp_directory_path().string();
    // Each row spells out Case because the loop cannot deduce a type from bare braces. The "nan"
    // row matters because NaN is neither below 0.5 nor above 1, so a check for those two alone
    // would let it through.
    for (const Case& c : {
             Case{{"--level", "0"}, level + "0"},
             Case{{"--level", "1000001"}, level + "1000001"},
             Case{{"--level=-1"}, level + "-1"},
             Case{{"--level", "99999999999999999999"}, level + "99999999999999999999"},
             Case{{"--level", "7x"}, level + "7x"},
             Case{{"--level"}, "--level needs a value"},
             Case{{"--level=3", "--level=4"}, "--level is given more than once"},
             Case{{"--frames", "lots"}, "--frames: needs a whole number of 0 or more, not lots"},
             Case{{"--levels", "0"}, "--levels: needs a number from 1, not 0"},
             Case{{"--seed", "-1"}, "--seed: needs a whole number of 0 or more, not -1"},
             Case{{"--remote-settings", folder},
                  "--remote-settings: " + folder + " is a folder, not a file"},
             Case{{"--ad-networks=" + folder},
                  "--ad-networks: " + folder + " is a folder, not a file"},
             Case{{"--size", "540by960"}, "--size: needs WIDTHxHEIGHT in pixels, such as 540x960"},
             Case{{"--size", "0x960"}, "--size: needs WIDTHxHEIGHT in pixels, such as 540x960"},
             Case{{"--input", ""}, "--input: needs a path"},
             Case{{"--render-scale", "0.49"},
                  "--render-scale: needs auto or a number from 0.5 to 1"},
             Case{{"--render-scale", "1.5"},
                  "--render-scale: needs auto or a number from 0.5 to 1"},
             Case{{"--render-scale", "nan"},
                  "--render-scale: needs auto or a number from 0.5 to 1"},
             Case{{"--bogus"}, "unknown option '--bogus'"},
             Case{{"stray"}, "unexpected argument 'stray'"},
             Case{{"--headless", "--screenshot", "x.png"},
                  "--screenshot needs the renderer; it cannot be --headless"},
         }) {
        const Parsed parsed = Parse(c.args);
        // Names the failing row by its first argument; every row has at least one.
        EXPECT_FALSE(parsed.options) << c.args[0];
        EXPECT_EQ(parsed.exitCode, 1);
        // Compares the whole error text, so a second message or a missing hint fails too.
        EXPECT_EQ(parsed.err, "ringfall: " + c.message + "\nTry 'ringfall --help'.\n");
    }
}

}  // namespace
