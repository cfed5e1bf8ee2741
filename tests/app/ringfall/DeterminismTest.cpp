// The same seed and the same scripted input give the same game: byte for byte the same trace
// from two runs in this process and from the game's own program, and a second listener on
// the scene's event hub hears everything the trace records of it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/ringfall/GameSession.hpp"
#include "app/ringfall/GameTrace.hpp"
#include "app/ringfall/LevelData.hpp"
#include "platform/core/TemporaryFolder.hpp"
#include "platform/core/MainLoop.hpp"
#include "platform/services/Screen.hpp"

namespace fs = std::filesystem;

namespace {

// One scripted run. The level, seed, frame count and input file reach the game twice, through
// OptionsFor and through the command line of Arguments; the name becomes the suffix of the test's
// name, so it must be unique and made of letters, digits or underscores.
struct Script {
    const char* name;
    int level;
    std::uint64_t seed;
    long frames;
    const char* input;
};

// The bot's touches through two finishes and next, then crashes, retries and the menu's
// switches; and a hold into fire mode.
const Script kScripts[] = {
    {"clicks", 2, 3, 2200, "determinism-input.txt"},
    {"fire", 5, 7, 700, "determinism-fire.txt"},
};

fs::path Here() {
    return fs::path(RINGFALL_TEST_DIR);
}

// Binary mode keeps the bytes as written, which the trace comparison relies on. A file that can't
// be opened gives an empty string, not an error.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Returns the raw text up to the next comma or closing brace, quotes included: key ev in
// {"ev":"finish","frame":9} gives "finish" with its quotes. A value that itself holds a comma or
// brace would be cut short. A missing key gives an empty string.
std::string Field(const std::string& line, const std::string& key) {
    const std::string marker = "\"" + key + "\":";
    const size_t at = line.find(marker);
    if (at == std::string::npos) return "";
    const size_t start = at + marker.size();
    return line.substr(start, line.find_first_of(",}", start) - start);
}

class DeterminismTest : public ::testing::TestWithParam<Script> {
  protected:
    void SetUp() override { platform::Screen::SetSize(1080, 1920); }

    // Must say the same as OptionsFor, option by option; a setting changed in only one of them
    // makes the program play a different game from the one in this process.
    std::vector<std::string> Arguments(const fs::path& run) const {
        const Script& s = GetParam();
        return {"--headless",
                "--level",
                std::to_string(s.level),
                "--seed",
                std::to_string(s.seed),
                "--frames",
                std::to_string(s.frames),
                "--input",
                (Here() / s.input).string(),
                "--trace",
                (run / "trace").string(),
                "--data-dir",
                (run / "data").string()};
    }

    Options OptionsFor(const fs::path& run) const {
        const Script& s = GetParam();
        Options options;
        options.headless = true;
        options.level = s.level;
        options.seed = s.seed;
        options.frames = s.frames;
        options.inputFile = (Here() / s.input).string();
        options.traceFile = (run / "trace").string();
        options.dataDir = (run / "data").string();
        return options;
    }

    std::string PlayHere(const fs::path& run) const {
        {
            // The inner block destroys the session before the trace is read, so whatever is
            // written or flushed on destruction is in the file.
            GameSession session(OptionsFor(run), data, assets);
            std::atomic<bool> stop{false};
            session.Run(stop);
        }
        return Read(run / "trace");
    }

    std::string PlayProgram(const fs::path& run) const {
        std::vector<std::string> arguments = Arguments(run);
        // argv points into the strings of arguments, so that vector must stay alive and unchanged
        // until the exec, and the list must end in a null pointer.
        std::vector<char*> argv{const_cast<char*>(RINGFALL_PROGRAM)};
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        // The child only execs. If that fails, _exit leaves with 127 without running the test
        // process's exit handlers or flushing its copied buffers, and the status check below
        // reports it.
        const pid_t child = ::fork();
        if (child == 0) {
            ::execv(RINGFALL_PROGRAM, argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "ringfall's status " << status;
        return Read(run / "trace");
    }

    fs::path assets = RINGFALL_ASSETS_DIR;
    // Initialised from assets, so it must stay declared after it.
    LevelData data = LevelData::Load(assets / "levels.json");
    platform::TemporaryFolder work;
};

TEST_P(DeterminismTest, TwoRunsHereAndOneOfTheProgramWriteTheSameTrace) {
    const std::string first = PlayHere(work.path() / "first");
    const std::string second = PlayHere(work.path() / "second");
    const std::string program = PlayProgram(work.path() / "program");
    // Three missing or empty traces would also be equal, so the run must first be seen to reach
    // the end of a level.
    ASSERT_NE(first.find("\"ev\":\"level_end\""), std::string::npos) << first;
    EXPECT_TRUE(first == second) << "two runs in one process differ";
    EXPECT_TRUE(first == program) << "this process and the program differ";
}

TEST_P(DeterminismTest, ASecondListenerOnTheHubHearsWhatTheTraceRecords) {
    const fs::path run = work.path() / "run";
    {
        GameSession session(OptionsFor(run), data, assets);
        // Declared after the session because its clock reads the session's scene. Destruction runs
        // backwards: listener, heard, then session.
        Trace heard(work.path() / "heard");
        heard.SetClock([&session] { return session.scene().clock().time(); });
        GameTrace listener(heard, session.scene().Service<GameEvents>());
        // The listener is already attached, so events raised during Start reach it too.
        session.Start();
        for (long frame = 1; frame <= GetParam().frames; ++frame) {
            // Set before BeforeFrame, so that events raised by this frame's input carry its
            // number.
            heard.SetFrame(frame);
            session.BeforeFrame();
            session.scene().Frame(platform::MainLoop::kHeadlessFrameTime);
            session.AfterFrame();
        }
    }
    // Spelled with quotes because Field returns them. Only the session's trace is filtered by
    // these kinds; the second listener's file is compared whole, so order, frame numbers and times
    // must match as well.
    const std::vector<std::string> kinds{"\"level_start\"", "\"ring_broken\"", "\"wall_hit\"",
                                         "\"ball_dead\"",   "\"level_end\"",   "\"continue\"",
                                         "\"finish\"",      "\"fire_mode\""};
    std::vector<std::string> recorded;
    for (const std::string& line : Lines(Read(run / "trace"))) {
        if (std::find(kinds.begin(), kinds.end(), Field(line, "ev")) != kinds.end()) {
            recorded.push_back(line);
        }
    }
    const std::vector<std::string> heard = Lines(Read(work.path() / "heard"));
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(heard, recorded);
}

INSTANTIATE_TEST_SUITE_P(Scripts, DeterminismTest, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
