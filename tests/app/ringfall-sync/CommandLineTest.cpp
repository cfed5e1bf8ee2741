/*
 * Drives the command line inside the test process, with string streams in place of the standard
 * ones, and checks exit codes, output and error text. The fixture gives each test a fresh folder
 * with two sample files and points the settings lookup into it, so the settings of whoever runs
 * the tests play no part. The last test instead starts the built program through the shell, to
 * show that the returned code becomes the process's exit status.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/ringfall-sync/CommandLine.hpp"

namespace {

// An empty file has no blocks, so its content hash is the SHA-256 of no input at all.
constexpr const char* EMPTY_HASH =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

// The arguments exclude the program name. Both output streams are captured apart, so a test can
// demand that a failure leaves standard output empty.
Outcome RunSync(std::vector<std::string> args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    ringfall_sync::Streams streams{in, out, err};
    const int code = ringfall_sync::RunCommandLine(args, streams);
    return {code, out.str(), err.str()};
}

class CommandLineTest : public testing::Test {
  protected:
    // The environment variable is set for the whole process and must be in place before RunSync is
    // called. The config folder exists from the start, but sync.conf does not, so a test without
    // one runs on defaults.
    void SetUp() override {
        std::filesystem::create_directories(folder / "config" / "ringfall");
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        std::ofstream(folder / "empty");
        std::ofstream(folder / "-dash") << "abc";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string File(const char* name) const { return (folder / name).string(); }
    std::string SettingsFile() const {
        return (folder / "config" / "ringfall" / "sync.conf").string();
    }

    // The process id keeps test processes that run at the same time apart. Tests within one
    // process reuse the name, which works because TearDown removes the folder after each.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("ringfall-sync-cli-" + std::to_string(::getpid()));
};

TEST_F(CommandLineTest, HelpForTheProgramAndEachCommand) {
    const Outcome help = RunSync({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("hash"), std::string::npos);
    EXPECT_NE(help.out.find("json"), std::string::npos);
    for (const char* command : {"hash", "json"}) {
        const Outcome commandHelp = RunSync({command, "--help"});
        EXPECT_EQ(commandHelp.code, 0);
        // Finding the text at position 0, searching from 0 only, is a "starts with" check.
        EXPECT_EQ(commandHelp.out.rfind(std::string("Usage: ringfall-sync ") + command, 0), 0u);
    }
    const Outcome version = RunSync({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "ringfall-sync " RINGFALL_VERSION "\n");
}

TEST_F(CommandLineTest, UsageErrorsExitWithOne) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The messages are looked for anywhere in the error output, so text around them may vary. The
    // --retry case includes the line end, which pins down where its message stops.
    for (const Case& c :
         {Case{{}, "Usage:"}, Case{{"frobnicate"}, "error: unknown command 'frobnicate'"},
          Case{{"hash"}, "error: missing FILE"},
          Case{{"hash", "-x", "f"}, "error: unknown option '-x'"},
          Case{{"--bogus", "hash", "f"}, "error: unknown option '--bogus'"},
          Case{{"hash", "f", "--api-url"}, "error: option '--api-url' needs a value"},
          Case{{"--verbose"}, "error: no command given"},
          Case{{"hash", "f", "--retry", "abc"},
               "error: --retry: must be a whole number from 0 to 2147483647\n"},
          Case{{"json", "extra"}, "error: unexpected argument 'extra'"}}) {
        const Outcome outcome = RunSync(c.args);
        EXPECT_EQ(outcome.code, 1);
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_TRUE(outcome.out.empty());
    }
}

// Global options belong to the remote commands; the others take them and leave them unused.
TEST_F(CommandLineTest, GlobalOptionsAreTakenByEveryCommand) {
    // The options stand after the command in the first case and before it in the second, and hash
    // must print the same line for both.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"hash", "--api-url=https://example.org", File("empty")},
             {"--verbose", "--data-dir", File("data"), "hash", File("empty")}}) {
        const Outcome outcome = RunSync(args);
        EXPECT_EQ(outcome.code, 0) << outcome.err;
        EXPECT_EQ(outcome.out, std::string(EMPTY_HASH) + "  " + File("empty") + "\n");
    }
}

TEST_F(CommandLineTest, AMalformedSettingsLineNamesTheFileAndLine) {
    struct Case {
        const char* text;
        std::string message;
    };
    for (const Case& c : {
             Case{"# remote\napi-url = https://a\n\nno equals sign\n",
                  "line 4: expected 'name = value'"},
             Case{" = value\n", "line 1: expected 'name = value'"},
             Case{"verbose = true\ncolour = red\n", "line 2: unknown setting 'colour'"},
             Case{"token = secret\n", "line 1: the token is not kept in the settings file"},
             Case{"retry = x\n",
                  "line 1: retry must be a whole number from 0 to 2147483647 (it says 'x')"},
             Case{"verbose = maybe\n", "line 1: verbose must be true or false (it says 'maybe')"},
         }) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the command reads it. Opening it again truncates, so each case replaces the one before.
        std::ofstream(SettingsFile()) << c.text;
        const Outcome outcome = RunSync({"hash", File("empty")});
        EXPECT_EQ(outcome.code, 1);
        EXPECT_EQ(outcome.err.rfind("error: " + SettingsFile() + ": " + c.message, 0), 0u)
            << outcome.err;
        EXPECT_TRUE(outcome.out.empty());
    }
}

// Paths in the settings file are the file's own: "~" is the home folder and a relative path
// starts at the file's folder, wherever the program runs.
TEST_F(CommandLineTest, PathsInTheSettingsFileAreTakenFromItsFolder) {
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    struct Case {
        const char* line;
        std::string file;
    };
    // None of these token files is created, so the error message reveals which path the setting
    // led to. The ".." must be resolved in it: from config/ringfall, "../t" becomes config/t.
    for (const Case& c : {Case{"token-file = tok\n", (folder / "config" / "ringfall" / "tok").string()},
                          Case{"token-file = ../t\n", (folder / "config" / "t").string()},
                          Case{"token-file = ~/absent-token\n", home + "/absent-token"}}) {
        std::ofstream(SettingsFile()) << c.line;
        const Outcome outcome = RunSync({"ls", "/"});
        EXPECT_EQ(outcome.code, 3);
        EXPECT_EQ(outcome.err.rfind("error: cannot read the token file " + c.file + ":", 0), 0u)
            << outcome.err;
    }
}

TEST_F(CommandLineTest, HashPrintsOneLinePerFileLikeSha256sum) {
    // The "--" ends the options and must not be hashed as a file itself.
    const Outcome outcome = RunSync({"hash", File("empty"), "--", File("-dash")});
    EXPECT_EQ(outcome.code, 0);
    // "abc" is one block: its hash is the SHA-256 of the SHA-256 of "abc".
    EXPECT_EQ(outcome.out,
              std::string(EMPTY_HASH) + "  " + File("empty") + "\n" +
                  "4f8b42c22dd3729b519ba6f68d2da7cc5b2d606d05daed5ad5128cc03e6c6358  " +
                  File("-dash") + "\n");
    EXPECT_TRUE(outcome.err.empty());
}

TEST_F(CommandLineTest, HashStopsAtAFileThatCannotBeReadWithOneErrorLine) {
    // The line for the first file stays in the output, while the third file, though readable, is
    // never reached.
    const Outcome outcome = RunSync({"hash", File("empty"), File("missing"), File("empty")});
    EXPECT_EQ(outcome.code, 2);
    EXPECT_EQ(outcome.out, std::string(EMPTY_HASH) + "  " + File("empty") + "\n");
    EXPECT_EQ(outcome.err,
              "error: cannot open " + File("missing") + ": No such file or directory\n");
}

TEST_F(CommandLineTest, JsonWritesStandardInputBackCompactly) {
    EXPECT_EQ(RunSync({"json"}, "{ \"a\" : [1, 2.5, \"x\\u00e9\", t r u e, 3000000000] }\n").out,
              "{\"a\":[1,2.5,\"x\u00e9\",true,3000000000]}\n");
    EXPECT_EQ(RunSync({"json"}, "").out, "null\n");
    // The failure has to come before anything is written, so a reader of the output never gets
    // half a document.
    const Outcome failed = RunSync({"json"}, R"({"a":1,"a":2})");
    EXPECT_EQ(failed.code, 2);
    EXPECT_TRUE(failed.out.empty());
    EXPECT_EQ(failed.err, "error: JSON object repeats a key\n");
}

TEST(Program, ExitStatusReachesTheShell) {
    const std::string program = RINGFALL_SYNC_PROGRAM;
    // std::system returns a wait status, not the exit code, so it is unpacked first; -1 stands for
    // a program that did not exit normally. In a pipeline the shell reports the status of the last
    // command, which is the program under test here.
    const auto status = [&](const std::string& command) {
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    EXPECT_EQ(status("echo '[1, 2]' | " + program + " json >/dev/null"), 0);
    EXPECT_EQ(status("echo '{\"a\":1,\"a\":1}' | " + program + " json 2>/dev/null"), 2);
    EXPECT_EQ(status(program + " 2>/dev/null"), 1);
}

}  // namespace
