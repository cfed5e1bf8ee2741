/*
 * Tests Preferences and CredentialStore against real files, mostly by writing a file, opening a
 * store on it, saving, and then looking at both the bytes on disk and a freshly opened store. Much
 * of it concerns failure: damaged lines, unreadable files, a save cut short and a folder that
 * cannot exist. The fixture gives each test an empty folder and collects the log lines, since a
 * store reports its troubles there and goes on with what it has. Tests that loop over cases empty
 * the log or the folder between them, because the counts they check cover one case only.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <iterator>
#include <limits>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/services/CredentialStore.hpp"
#include "platform/services/Preferences.hpp"

namespace fs = std::filesystem;
using namespace platform;

namespace {

class StoresTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep test processes running side by side out of each
        // other's folders. A folder left by an earlier process with the same id is removed first.
        folder = fs::temp_directory_path() /
                 ("ringfall-stores-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture is destroyed.
        previousSink = Log::SetSink([this](LogLevel level, std::string_view message) {
            logged.push_back({level, std::string(message)});
        });
    }
    void TearDown() override {
        Log::SetSink(previousSink);
        fs::remove_all(folder);
    }
    void WriteFile(const fs::path& path, const std::string& content) {
        // The temporary stream is closed at the end of the statement, so the content is on disk
        // before a store opens the file. Binary mode keeps the bytes exact.
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder;
    Log::Sink previousSink;
    std::vector<std::pair<LogLevel, std::string>> logged;
};

TEST_F(StoresTest, SavedPreferencesSurviveAReopenAndLeaveNoTemporaryFile) {
    fs::path file = folder / "prefs";
    {
        Preferences prefs(file);
        EXPECT_EQ(prefs.GetInt("curr_level", 1), 1);
        // Asking for a missing key with a default must not create the key.
        EXPECT_FALSE(prefs.HasKey("curr_level"));
        prefs.SetInt("curr_level", -3);
        // A space in the key and a newline and percent sign in the value would break a format of
        // one entry per line unless they are escaped.
        prefs.SetString("odd key", "two words\nand % a line");
        prefs.SetString("empty", "");
        prefs.Save();
    }
    Preferences reopened(file);
    EXPECT_EQ(reopened.GetInt("curr_level", 1), -3);
    EXPECT_EQ(reopened.GetString("odd key"), "two words\nand % a line");
    // A stored empty string is still an entry: the key exists, and the default is not given in its
    // place.
    EXPECT_TRUE(reopened.HasKey("empty"));
    EXPECT_EQ(reopened.GetString("empty", "default"), "");
    EXPECT_EQ(reopened.GetString("curr_level", "text"), "text") << "types are kept apart";
    std::vector<fs::path> files(fs::directory_iterator(folder), {});
    // The only entry left in the folder is the preferences file itself.
    EXPECT_EQ(files.size(), 1u);
}

TEST_F(StoresTest, BadLinesLoseOnlyThemselvesAndTheFileIsKeptAsACopy) {
    struct Case {
        std::string content;
        std::vector<std::string> kept;
        std::string fault;
    } cases[] = {
        {"ringfall-keyvalue 1\ni curr_level 7\ni vibrateDevice x\ns name Ann%20Lee\n",
         {"curr_level", "name"},
         "line 3 has a bad integer"},
        {"ringfall-keyvalue 1\nx a b\ni curr_level 7\n",
         {"curr_level"},
         "line 2 has an unknown type"},
        {"ringfall-keyvalue 1\ns a%G1 b\ni curr_level 7\n",
         {"curr_level"},
         "line 2 has a bad escape"},
        {"ringfall-keyvalue 1\ni level 1 2\ni curr_level 7\n",
         {"curr_level"},
         "line 2 is malformed"},
        {"garbage\ni curr_level 7\n", {"curr_level"}, "line 1 is neither the header"},
        {"ringfall-keyvalue 2\ni curr_level 7\n", {"curr_level"}, "line 1 is neither the header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // Starts from an empty folder, as a copy left by the case before would spoil the count of
        // copies.
        fs::remove_all(folder);
        fs::create_directories(folder);
        logged.clear();
        const fs::path file = folder / "prefs";
        WriteFile(file, c.content);
        {
            Preferences prefs(file);
            for (const std::string& key : c.kept) EXPECT_TRUE(prefs.HasKey(key)) << key;
            EXPECT_EQ(prefs.GetInt("curr_level"), c.kept.empty() ? 0 : 7);
            prefs.SetInt("sfx_mute", 1);
            prefs.Save();
        }
        std::vector<fs::path> copies;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().starts_with("prefs.corrupt-"))
                copies.push_back(entry.path());
        }
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadFile(copies[0]), c.content) << "the copy is the file as it was";
        // Loading, changing and saving together give one warning, which names both the fault and
        // the path of the copy.
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].first, LogLevel::Warning);
        EXPECT_NE(logged[0].second.find(c.fault), std::string::npos) << logged[0].second;
        EXPECT_NE(logged[0].second.find(copies[0].string()), std::string::npos) << logged[0].second;

        // Opens the file a second time to show that the save wrote the surviving entries along
        // with the new one.
        Preferences saved(file);
        EXPECT_EQ(saved.GetInt("sfx_mute"), 1);
        for (const std::string& key : c.kept) EXPECT_TRUE(saved.HasKey(key)) << key;
        EXPECT_EQ(logged.size(), 1u) << "the saved file is clean";
    }
}

// A file without the header line (of the first form, or written by hand) loses nothing, and
// says nothing: the next save adds the header.
TEST_F(StoresTest, AFileWithoutTheHeaderKeepsItsFirstEntry) {
    // A first line that is itself a valid entry is read as one, unlike "garbage" in the test
    // above, which brings a warning. An empty file is accepted as well.
    const std::string kContents[] = {"i curr_level 7\ns name Ann%20Lee\n", ""};
    for (const std::string& content : kContents) {
        SCOPED_TRACE(content);
        fs::remove_all(folder);
        fs::create_directories(folder);
        logged.clear();
        const fs::path file = folder / "prefs";
        WriteFile(file, content);
        Preferences prefs(file);
        EXPECT_EQ(prefs.GetInt("curr_level"), content.empty() ? 0 : 7);
        EXPECT_EQ(prefs.GetString("name"), content.empty() ? "" : "Ann Lee");
        EXPECT_TRUE(logged.empty());
        prefs.Save();
        EXPECT_TRUE(ReadFile(file).starts_with("ringfall-keyvalue 1\n"));
        // Nothing was lost on loading, so no copy may appear beside the file.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
}

// An integer past the type's range is kept as its nearest end, so that a level stored far
// beyond the last one plays the last one; the file as it was is kept beside.
TEST_F(StoresTest, AnIntegerBeyondTheRangeIsKeptAtItsEnd) {
    const fs::path file = folder / "prefs";
    // The first number does not fit even in 64 bits, so reading into a wider type and then
    // clamping is not enough. The second fits in 64 bits but lies below -2147483648.
    WriteFile(file, "ringfall-keyvalue 1\ni up 99999999999999999999\ni down -3000000000\n");
    Preferences prefs(file);
    EXPECT_EQ(prefs.GetInt("up"), std::numeric_limits<int>::max());
    EXPECT_EQ(prefs.GetInt("down"), std::numeric_limits<int>::min());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].second.find("line 2 has an integer beyond the 32-bit range"),
              std::string::npos)
        << logged[0].second;
}

TEST_F(StoresTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    const fs::path file = folder / "prefs";
    const std::string content = "ringfall-keyvalue 1\ni curr_level 42\n";
    struct Case {
        const char* name;
        // Puts the unreadable thing in place before the store opens; check then shows that it
        // survived the save.
        std::function<void()> make;
        std::function<void()> check;
    } cases[] = {
        {"a folder in its place",
         [&] {
             fs::create_directories(file);
             WriteFile(file / "inside", content);
         },
         [&] {
             EXPECT_TRUE(fs::is_directory(file));
             EXPECT_EQ(ReadFile(file / "inside"), content);
         }},
        {"no permission to read",
         [&] {
             WriteFile(file, content);
             fs::permissions(file, fs::perms::none);
         },
         [&] {
             // The permission has to be given back first, or the test itself could not read the
             // content.
             fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
             EXPECT_EQ(ReadFile(file), content);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Root may read a file whatever its permission bits say, so this case cannot be produced
        // there.
        if (std::string(c.name) == "no permission to read" && ::geteuid() == 0) continue;
        fs::remove_all(file);
        logged.clear();
        c.make();
        Preferences prefs(file);
        EXPECT_TRUE(prefs.KeepsFileUntouched());
        EXPECT_EQ(prefs.GetInt("curr_level", 1), 1) << "played on with the defaults";
        // The change is accepted in memory, but the save after it must leave the disk alone and
        // add no second log line.
        prefs.SetInt("curr_level", 2);
        prefs.Save();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].first, LogLevel::Warning);
        EXPECT_NE(logged[0].second.find("cannot be read"), std::string::npos) << logged[0].second;
        c.check();
        std::vector<fs::path> files(fs::directory_iterator(folder), {});
        EXPECT_EQ(files.size(), 1u) << "no temporary file or copy";
    }
}

// A child process saves a large store under a file size limit, so that its write stops
// half-way: killed by SIGXFSZ (a crash during the save) or told the disk is full.
TEST_F(StoresTest, ASaveThatDiesHalfWayLeavesTheOldFileWhole) {
    const fs::path file = folder / "prefs";
    const std::string old = "ringfall-keyvalue 1\ni curr_level 42\n";
    for (bool crash : {true, false}) {
        SCOPED_TRACE(crash ? "crash" : "full disk");
        fs::remove_all(folder);
        fs::create_directories(folder);
        WriteFile(file, old);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must leave through _exit. Returning from the test would let it run the rest of
        // the test program and a TearDown that deletes the folder the parent still checks.
        if (child == 0) {
            Log::SetSink([](LogLevel, std::string_view) {});
            Preferences prefs(file);
            prefs.SetInt("curr_level", 43);
            // The value is 1048576 bytes against a limit of 4096, so the write is certain to hit
            // the limit.
            prefs.SetString("big", std::string(1 << 20, 'x'));
            // By default SIGXFSZ ends the process in the middle of the write. When it is ignored,
            // the write fails with an error that Save has to handle.
            std::signal(SIGXFSZ, crash ? SIG_DFL : SIG_IGN);
            // The limit is set in the child and after loading, so it touches only the save and
            // never the parent's own files.
            rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            prefs.Save();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (crash) {
            // Death by this very signal proves that the save was really interrupted and did not
            // finish early.
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        } else {
            ASSERT_TRUE(WIFEXITED(status));
        }
        EXPECT_EQ(ReadFile(file), old);
        EXPECT_EQ(Preferences(file).GetInt("curr_level"), 42);
        std::vector<fs::path> files(fs::directory_iterator(folder), {});
        // A crash leaves its half-written temporary file behind; a failed write removes it.
        EXPECT_EQ(files.size(), crash ? 2u : 1u);
    }
}

TEST_F(StoresTest, SaveIntoAnUnwritableFolderIsLoggedNotThrown) {
    // A regular file stands where the parent folder should be, so nothing can be created below it.
    // Unlike permission bits, this also stops root.
    fs::path file = folder / "missing-parent-is-a-file" / "prefs";
    WriteFile(folder / "missing-parent-is-a-file", "x");
    Preferences prefs(file);
    prefs.SetInt("a", 1);
    EXPECT_NO_THROW(prefs.Save());
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back().first, LogLevel::Error);
}

TEST_F(StoresTest, CredentialFileIsOwnerOnlyAndSecretsStayOutOfTheLog) {
    fs::path file = folder / "credentials";
    const std::string secret = "sl.very-secret-token";
    {
        CredentialStore store(file);
        // Save is not called here, so the secret must reach the file through Set or, at the
        // latest, when the store is destroyed.
        store.Set("DropboxAccessToken", secret);
    }
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask leaves out the file type bits that st_mode also holds; 0600 is read and write for
    // the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(CredentialStore(file).Get("DropboxAccessToken"), secret);

    // The extra word makes the line malformed, and the secret stands on that line, so a warning
    // quoting it would give the secret away.
    WriteFile(file, "ringfall-keyvalue 1\ns DropboxAccessToken " + secret + " extra\n");
    CredentialStore corrupt(file);
    EXPECT_FALSE(corrupt.Get("DropboxAccessToken"));
    for (const auto& [level, message] : logged) {
        EXPECT_EQ(message.find(secret), std::string::npos) << message;
    }
}

}  // namespace
