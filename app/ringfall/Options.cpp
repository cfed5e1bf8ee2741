/*
 * Turns the command line into an Options value with CLI11. AddOptions binds each option to a field
 * and gives those that take a value a check on their text; ParseOptions runs the parser and maps
 * its exceptions to output and an exit code. After that come the rules between options, and then
 * the values that need a second step: the size, the render scale and the environment variable. The
 * checks and the second step share ParseSize and ParseRenderScale, so a text that passed the check
 * also converts.
 */
#include "app/ringfall/Options.hpp"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string_view>

#include "services/DataManager.hpp"

namespace {

// Written by hand and printed for --help in place of CLI11's own text, so a change in AddOptions
// has to be made here too. That includes limits: the largest level is spelled out here, while its
// check reads DataManager::kMaxLevel.
constexpr const char* USAGE =
    "usage: ringfall [--headless | --screenshot FILE] [--level L] [--seed S] [--frames N]\n"
    "                [--input FILE] [--autoplay [--reaction-ms MS]] [--levels K]\n"
    "                [--trace FILE] [--size WxH] [--fullscreen] [--show-fps]\n"
    "                [--gles] [--render-scale S]\n"
    "                [--data-dir DIR] [--assets DIR] [--verbose]\n"
    "                [--remote-settings FILE] [--ad-networks FILE] [--sync-config FILE]\n"
    "                [--demo-store]\n"
    "\n"
    "Plays Ringfall in a window: hold a mouse button, a touch, the space bar or a game\n"
    "controller's south button to drop the ball; Escape or start pauses and resumes (the\n"
    "pause card's QUIT ends the game), F11 switches full screen.\n"
    "\n"
    "  --headless       run without window or sound, frames of exactly 1/60 s\n"
    "  --screenshot FILE  render the frames (of exactly 1/60 s, without sound) off screen\n"
    "                   and write the last one to FILE as a PNG, then exit\n"
    "  --level L        store L (1 to 1000000) as the current level before the game starts\n"
    "  --seed S         seed of the shared random generator (default: from the clock)\n"
    "  --frames N       stop after N frames (default: run until interrupted; 1 with\n"
    "                   --screenshot)\n"
    "  --input FILE     scripted touches, clicks and window events, one a line:\n"
    "                   \"FRAME press\", \"FRAME release\", \"FRAME pause\",\n"
    "                   \"FRAME focus_lost\", \"FRAME focus_gained\" or \"FRAME click NAME\"\n"
    "                   (NAME: sound, vibrate, settings, retry, continue, next, resume,\n"
    "                   quit, ad_close, rate_now, rate_later, promo_play, promo_close)\n"
    "  --autoplay       let the bot play\n"
    "  --reaction-ms MS the bot acts on what it saw MS milliseconds ago (0 to 2000,\n"
    "                   default 0)\n"
    "  --levels K       stop after K level results (finished or crashed)\n"
    "  --trace FILE     write the game's events to FILE, one JSON object a line\n"
    "  --size WxH       window or screen size in pixels (default 540x960; 1080x1920\n"
    "                   headless)\n"
    "  --fullscreen     start in full screen\n"
    "  --show-fps       draw the frame rate and the render scale\n"
    "  --gles           draw with OpenGL ES 3.0 instead of OpenGL 3.3 core (also\n"
    "                   RINGFALL_GLES=1)\n"
    "  --render-scale S draw the 3D scene at S (0.5 to 1) of the window's width and height\n"
    "                   and scale it up, the screens and texts at full size; auto (the\n"
    "                   default in a window) lowers it while frames run late and raises\n"
    "                   it again when they are early; 1 for screenshots\n"
    "  --data-dir DIR   keep preferences and caches in DIR\n"
    "                   (default: $XDG_DATA_HOME/ringfall or ~/.local/share/ringfall;\n"
    "                   headless: a fresh temporary folder, removed at exit)\n"
    "  --assets DIR     the game's assets (default: ../share/ringfall beside the program,\n"
    "                   else the source tree's assets folder)\n"
    "  --remote-settings FILE  the remote settings, a JSON object of key to bool, integer\n"
    "                   or text, reloaded when it changes (default:\n"
    "                   remote-settings.json in the data folder)\n"
    "  --ad-networks FILE  how the two simulated ad networks serve, a JSON file (default:\n"
    "                   both fill every request after half a second)\n"
    "  --sync-config FILE  where the sync client finds the store of the promotions, in\n"
    "                   ringfall-sync's settings format (default:\n"
    "                   $XDG_CONFIG_HOME/ringfall/sync.conf, if there is one)\n"
    "  --demo-store     serve the demo promotions from a local ringfall-store for this run\n"
    "  --verbose        write information lines to the log, not only warnings and errors\n"
    "                   (also RINGFALL_LOG=info; RINGFALL_LOG=sync=debug,ads=info chooses\n"
    "                   a level per area: game, sync, ads, promo, render, audio, video)\n"
    "  --version        print the game's version\n"
    "  --help           show this text\n";

constexpr int MAX_SIZE = 16384;

template <class T>
std::optional<T> WholeNumber(std::string_view text) {
    // The text must be a number from end to end. std::from_chars skips no spaces, takes no plus
    // sign and ignores the locale.
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The first test catches empty text and values too large for T, the second catches leftovers:
    // "12x" parses as 12 but stops before the x, so it is refused.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A check of a number option, with the text that says what it takes and what it was given.
template <class T>
CLI::Validator NumberFrom(T min, T max, const std::string& what) {
    // CLI11 reads an empty result as success and other text as the error. The lambda captures by
    // value because it runs during parsing, long after this function and its arguments are gone.
    return CLI::Validator(
        [=](const std::string& text) {
            const std::optional<T> value = WholeNumber<T>(text);
            if (value && *value >= min && *value <= max) return std::string();
            // The message repeats what was typed, as in "needs a number from 1, not 0"; empty text
            // would leave the sentence hanging, so it is called "nothing".
            return what + ", not " + (text.empty() ? std::string("nothing") : text);
        },
        "");
}

// "auto" (none) or a scale from 0.5 to 1.
std::optional<std::optional<float>> ParseRenderScale(std::string_view text) {
    // The two layers of optional mean different things: an empty outer one is invalid text, an
    // empty inner one is the valid choice "auto".
    if (text == "auto") return std::optional<float>();
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // Written as a negated range because std::from_chars accepts "nan" as a float, and NaN fails
    // both comparisons, so it is refused here.
    if (!(value >= 0.5f && value <= 1.0f)) return std::nullopt;
    return std::optional<float>(value);
}

// Tests the outer optional, so "auto" passes although it carries no number.
const CLI::Validator A_RENDER_SCALE(
    [](const std::string& text) {
        return ParseRenderScale(text) ? std::string() : "needs auto or a number from 0.5 to 1";
    },
    "");

// An empty path has to be refused here, because an empty string in Options stands for an option
// that was not given. Whether the path exists is not checked.
const CLI::Validator A_PATH(
    [](const std::string& text) { return text.empty() ? std::string("needs a path") : ""; }, "");

// A settings file may not be there yet, but a folder never is one.
const CLI::Validator A_FILE(
    [](const std::string& text) {
        if (text.empty()) return std::string("needs a path");
        // With an error code, is_directory returns false where it would otherwise throw, so a path
        // that does not exist or cannot be examined passes this check.
        std::error_code error;
        return std::filesystem::is_directory(text, error) ? text + " is a folder, not a file"
                                                          : std::string();
    },
    "");

// "WxH" in pixels, both from 1 to MAX_SIZE.
std::optional<std::pair<int, int>> ParseSize(std::string_view text) {
    // Splits at the first x and leaves the rest to WholeNumber: "540x" fails on its empty height
    // and "540x960x2" on the height "960x2". Empty text has no x and gives none, which
    // ParseOptions relies on when --size is absent.
    const auto x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const auto width = WholeNumber<int>(text.substr(0, x));
    const auto height = WholeNumber<int>(text.substr(x + 1));
    // The emptiness tests come first, so neither number is read unless both were parsed.
    if (!width || !height || *width < 1 || *height < 1 || *width > MAX_SIZE || *height > MAX_SIZE) {
        return std::nullopt;
    }
    return std::pair(*width, *height);
}

const CLI::Validator A_SIZE(
    [](const std::string& text) {
        return ParseSize(text) ? std::string() : "needs WIDTHxHEIGHT in pixels, such as 540x960";
    },
    "");

// Every option of the game, bound to `options`; `size` and `scale` receive the texts of
// --size and --render-scale.
void AddOptions(CLI::App& app, Options& options, std::string& size, std::string& scale) {
    // CLI11 keeps references to the bound variables and writes to them while parsing, so they must
    // outlive the call to parse. A variable whose option is not given keeps its initial value.
    app.add_flag("--headless", options.headless);
    app.add_option("--screenshot", options.screenshotFile)->check(A_PATH);
    app.add_option("--level", options.level)
        ->check(NumberFrom(1, DataManager::kMaxLevel,
                           "needs a whole number from 1 to " +
                               std::to_string(DataManager::kMaxLevel)));
    // T is spelled out because 0 and UINT64_MAX have different types and could not be deduced as
    // one. A minus sign is refused, since std::from_chars takes none for an unsigned type.
    app.add_option("--seed", options.seed)
        ->check(NumberFrom<std::uint64_t>(0, UINT64_MAX, "needs a whole number of 0 or more"));
    // Zero is a valid count here and stays distinct from an absent option, which leaves the
    // optional empty.
    app.add_option("--frames", options.frames)
        ->check(NumberFrom<long>(0, LONG_MAX, "needs a whole number of 0 or more"));
    app.add_option("--input", options.inputFile)->check(A_PATH);
    app.add_flag("--autoplay", options.autoplay);
    app.add_option("--reaction-ms", options.reactionMs)
        ->check(NumberFrom(0, 2000, "needs a number of milliseconds from 0 to 2000"));
    app.add_option("--levels", options.levels)
        ->check(NumberFrom<long>(1, LONG_MAX, "needs a number from 1"));
    app.add_option("--trace", options.traceFile)->check(A_PATH);
    // Kept as text because one option fills two fields; ParseOptions splits it once parsing has
    // succeeded.
    app.add_option("--size", size)->check(A_SIZE);
    app.add_flag("--fullscreen", options.fullscreen);
    app.add_flag("--show-fps", options.showFps);
    app.add_flag("--gles", options.gles);
    // Kept as text because the value may be the word "auto".
    app.add_option("--render-scale", scale)->check(A_RENDER_SCALE);
    app.add_option("--data-dir", options.dataDir)->check(A_PATH);
    app.add_option("--assets", options.assetsDir)->check(A_PATH);
    app.add_option("--remote-settings", options.remoteSettingsFile)->check(A_FILE);
    app.add_option("--ad-networks", options.adNetworksFile)->check(A_FILE);
    app.add_option("--sync-config", options.syncConfigFile)->check(A_FILE);
    app.add_flag("--demo-store", options.demoStore);
    app.add_flag("--verbose", options.verbose);
}

// Words the parser's errors in the game's own style. Leftover arguments are looked at first and
// just one is named: "--foo" becomes an unknown option, while "foo" or a lone "-" becomes an
// unexpected argument.
std::string Describe(const CLI::ParseError& error, const CLI::App& app) {
    const std::vector<std::string> extras = app.remaining();
    if (!extras.empty()) {
        const std::string& first = extras.front();
        return (first.size() > 1 && first.front() == '-' ? "unknown option '"
                                                         : "unexpected argument '") +
               first + "'";
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        // CLI11 begins this text with the option's name.
        const std::string text = error.what();
        // Cuts the name off before the colon. If the text has no colon the whole of it is used,
        // the lookup then returns null, and the message falls back to "needs a value".
        const std::string name = text.substr(0, text.find(':'));
        const CLI::Option* option = app.get_option_no_throw(name);
        // The same exception type covers a missing value and a repeated option; the count tells
        // them apart.
        if (option && option->count() > 1) return name + " is given more than once";
        return name + " needs a value";
    }
    // Failed checks end up here, with the option's name put in front by CLI11: "--reaction-ms:
    // needs a number of milliseconds from 0 to 2000, not 3000".
    return error.what();
}

}  // namespace

// Sets exitCode on every return, including success, so the caller need not initialise it.
std::optional<Options> ParseOptions(std::span<const std::string> args, std::ostream& out,
                                    std::ostream& err, int& exitCode) {
    Options options;
    std::string size;
    std::string scale;
    // AddOptions has no entry for --help because CLI11 adds that flag itself and raises
    // CallForHelp for it.
    CLI::App app("", "ringfall");
    AddOptions(app, options, size, scale);
    // RINGFALL_VERSION has to be a string literal, since it is joined to the text before it at
    // compile time.
    app.set_version_flag("--version", "ringfall " RINGFALL_VERSION);
    // Returns std::nullopt so that a caller can report the error and leave in a single return
    // statement.
    auto usageError = [&](const std::string& message) {
        err << "ringfall: " << message << "\nTry 'ringfall --help'.\n";
        exitCode = 1;
        return std::nullopt;
    };
    // CLI11 takes a vector of arguments last one first and consumes it from the back, so the order
    // is turned round here.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // The help and version exceptions derive from CLI::ParseError, so their handlers must stand
    // before the general one, or both requests would end as usage errors.
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << USAGE;
        exitCode = 0;
        return std::nullopt;
    } catch (const CLI::CallForVersion& version) {
        out << version.what() << '\n';
        exitCode = 0;
        return std::nullopt;
    } catch (const CLI::ParseError& error) {
        return usageError(Describe(error, app));
    }
    // Rules between options wait until parsing is done, so they hold in whatever order the options
    // were typed.
    if (options.headless && !options.screenshotFile.empty()) {
        return usageError("--screenshot needs the renderer; it cannot be --headless");
    }
    if (options.demoStore &&
        (!options.remoteSettingsFile.empty() || !options.syncConfigFile.empty())) {
        return usageError("--demo-store brings its own store and remote settings; it takes "
                          "neither --sync-config nor --remote-settings");
    }
    // Without --size the text is empty and ParseSize gives none. A headless run then keeps the
    // 1080x1920 that Options starts with; any other run, --screenshot included, gets 540x960.
    if (const auto given = ParseSize(size)) {
        std::tie(options.screenWidth, options.screenHeight) = *given;
        options.sizeGiven = true;
    } else if (!options.headless) {
        options.screenWidth = 540;
        options.screenHeight = 960;
    }
    // An absent option leaves empty text, which does not parse, so renderScaleGiven stays false.
    // An explicit "auto" sets it to true and leaves renderScale empty, which keeps the two cases
    // apart.
    if (const auto given = ParseRenderScale(scale)) {
        options.renderScale = *given;
        options.renderScaleGiven = true;
    }
    // The variable can switch OpenGL ES on but never off: any value other than exactly "1" leaves
    // the flag as the command line set it.
    if (const char* gles = std::getenv("RINGFALL_GLES"); gles && std::string_view(gles) == "1") {
        options.gles = true;
    }
    exitCode = 0;
    return options;
}
