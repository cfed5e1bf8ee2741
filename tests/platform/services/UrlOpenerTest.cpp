/*
 * Tests which links an opener accepts and what then reaches the back end. HeadlessUrlOpener
 * records accepted links in memory, while DesktopUrlOpener starts a real program, here a script
 * that writes down its arguments. A refusal returns false and logs one warning, so the base
 * fixture collects warnings and the tests count them. The desktop tests have to wait for the
 * script's file before they judge anything.
 */
#include "platform/services/DesktopUrlOpener.hpp"
#include "platform/services/HeadlessUrlOpener.hpp"
#include "platform/services/UrlOpener.hpp"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.hpp"

// POSIX leaves it to the program to declare environ; posix_spawn below needs it to hand the
// environment to the child.
extern char** environ;

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(AndroidApplicationId, LettersDigitsAndUnderscoresInSegmentsThatStartWithALetter) {
    struct Case {
        const char* id;
        bool valid;
    };
    // An identifier needs at least two segments, so "com" alone fails. The bytes \xc3\xa9 are an
    // accented letter in UTF-8, which shows that only ASCII letters count.
    const Case cases[] = {
        {"com.example.game", true},
        {"a.b", true},
        {"Com.Example_2.x9_", true},
        {"", false},
        {"com", false},
        {".com.example", false},
        {"com..example", false},
        {"com.example.", false},
        {"1com.example", false},
        {"com._example", false},
        {"com.9lives", false},
        {"com.ex-ample", false},
        {"com.example game", false},
        {"com.example;touch x", false},
        {"com.example&referrer=x", false},
        {"com.example\n", false},
        {"com.\xc3\xa9xample", false},
        {"--help.x", false},
    };
    for (const Case& c : cases) {
        // The quotes in the message make an empty identifier or a trailing newline visible when a
        // case fails.
        EXPECT_EQ(IsAndroidApplicationId(c.id), c.valid) << '"' << c.id << '"';
    }
}

class UrlOpenerTest : public ::testing::Test {
  protected:
    std::vector<std::string> warnings;
    Log::Sink previousSink;

    void SetUp() override {
        // Keeps warnings only, so other log lines do not disturb the counts.
        previousSink = Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Warning) warnings.emplace_back(line);
        });
    }
    void TearDown() override { Log::SetSink(previousSink); }
};

TEST_F(UrlOpenerTest, OnlyStoreLinksWithAValidIdentifierAndWebLinksReachTheBackEnd) {
    std::vector<std::string> observed;
    HeadlessUrlOpener opener([&](const std::string& url) { observed.push_back(url); });
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"market://details?id=com.example.game", true},
        {"https://example.org/page", true},
        {"http://example.org/", true},
        {"market://details?id=", false},
        {"market://details?id=com.example&referrer=x", false},
        {"market://details?id=-x.y", false},
        {"market://search?q=game", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"", false},
    };
    // Filled in the order of the table, so the comparisons below check the order of opening as
    // well as the links.
    std::vector<std::string> expected;
    std::size_t refused = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(opener.Open(c.url), c.opened) << c.url;
        if (c.opened) {
            expected.push_back(c.url);
        } else {
            ++refused;
        }
    }
    // The headless opener keeps a market link as it was given, whereas the desktop one turns it
    // into a web address.
    EXPECT_EQ(opener.Opened(), expected);
    EXPECT_EQ(observed, expected);
    EXPECT_EQ(warnings.size(), refused) << "one warning per refusal";
}

TEST_F(UrlOpenerTest, ARefusalNamesTheLinkWithoutItsControlCharacters) {
    HeadlessUrlOpener opener;
    EXPECT_FALSE(opener.Open("market://details?id=com.x\nforged line"));
    ASSERT_EQ(warnings.size(), 1u);
    // The newline is shown as a question mark, so one refused link cannot pass for two lines in
    // the log.
    EXPECT_EQ(warnings[0],
              "URL opener: refused market://details?id=com.x?forged line: not an Android "
              "application identifier");
}

// The recording script stands in for xdg-open: it writes its arguments to a file.
class DesktopUrlOpenerTest : public UrlOpenerTest {
  protected:
    // Members are initialised in the order they are declared: record needs folder, and opener
    // needs record. Reordering them would use a path before it exists.
    fs::path folder = MakeFolder();
    fs::path record = folder / "arguments";
    DesktopUrlOpener opener{{RINGFALL_RECORD_URL, record.string()}};

    static fs::path MakeFolder() {
        std::string pattern = (fs::temp_directory_path() / "ringfall-url-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable string. A failure
        // throws because the fatal ASSERT macros cannot be used in a function that returns a
        // value.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        return pattern;
    }
    void TearDown() override {
        fs::remove_all(folder);
        // The base version restores the log sink; without this call the sink would keep pointing
        // at a destroyed fixture.
        UrlOpenerTest::TearDown();
    }

    // The opener's arguments after the record file, once the script has written them.
    std::vector<std::string> RecordedArguments() {
        // The script runs as a separate process, so its file may appear after Open returns. If it
        // never does, the wait ends after ten seconds and the empty result fails the test instead
        // of hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::ifstream in(record);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(DesktopUrlOpenerTest, AStoreLinkOpensAsTheStoresWebPageInOneArgument) {
    ASSERT_TRUE(opener.Open("market://details?id=com.example.game"));
    EXPECT_EQ(RecordedArguments(),
              (std::vector<std::string>{
                  "1", "https://play.google.com/store/apps/details?id=com.example.game"}));
}

TEST_F(DesktopUrlOpenerTest, NoShellSeesTheLink) {
    // The link holds a space, a semicolon, a command substitution and both kinds of quote. A shell
    // would split it or run the touch commands and so create ran or ran2.
    const std::string link = "https://example.org/a b;touch " + (folder / "ran").string() +
                             " $(touch " + (folder / "ran2").string() + ")'\"";
    ASSERT_TRUE(opener.Open(link));
    EXPECT_EQ(RecordedArguments(), (std::vector<std::string>{"1", link}));
    // Checked only after the recorded arguments were read, when the script has already been
    // started with the link.
    EXPECT_FALSE(fs::exists(folder / "ran"));
    EXPECT_FALSE(fs::exists(folder / "ran2"));
}

TEST_F(DesktopUrlOpenerTest, ARefusedLinkStartsNothing) {
    EXPECT_FALSE(opener.Open("market://details?id=com.example;reboot"));
    // The accepted link gives the test something to wait for; a refusal alone leaves no event that
    // marks its end.
    ASSERT_TRUE(opener.Open("market://details?id=com.example.ok"));
    EXPECT_EQ(RecordedArguments().back(),
              "https://play.google.com/store/apps/details?id=com.example.ok");
    EXPECT_EQ(warnings.size(), 1u);
}

// POSIX lets posix_spawn report a program that cannot start either as its error or as the
// child's exit status 127. glibc does the first, but not under qemu-user, which runs the
// child of a vfork as a fork, so that the error never reaches the parent.
bool SpawnReportsAMissingProgram() {
    // An array, not a pointer to a literal, because argv takes pointers to non-const characters.
    char program[] = "/nonexistent/ringfall-opener";
    char* argv[] = {program, nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program, nullptr, nullptr, argv, environ) != 0) return true;
    // Collects the child that did start, so that it does not stay behind as a zombie.
    waitpid(child, nullptr, 0);
    return false;
}

TEST_F(UrlOpenerTest, AMissingOpenerProgramIsAWarningNotACrash) {
    if (!SpawnReportsAMissingProgram()) {
        GTEST_SKIP() << "posix_spawn here reports a missing program only through the exit status";
    }
    DesktopUrlOpener missing({"/nonexistent/ringfall-opener"});
    // The link itself is acceptable, so false can only come from the program that fails to start.
    EXPECT_FALSE(missing.Open("https://example.org/"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("cannot start /nonexistent/ringfall-opener"), std::string::npos);
}

}  // namespace
}  // namespace platform
