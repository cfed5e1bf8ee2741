#include <gtest/gtest.h>

#include <sys/stat.h>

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
        folder = fs::temp_directory_path() /
                 ("ringfall-stores-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        previousSink = Log::SetSink([this](LogLevel level, std::string_view message) {
            logged.push_back({level, std::string(message)});
        });
    }
    void TearDown() override {
        Log::SetSink(previousSink);
        fs::remove_all(folder);
    }
    void WriteFile(const fs::path& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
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
        EXPECT_FALSE(prefs.HasKey("curr_level"));
        prefs.SetInt("curr_level", -3);
        prefs.SetString("odd key", "two words\nand % a line");
        prefs.SetString("empty", "");
        prefs.Save();
    }
    Preferences reopened(file);
    EXPECT_EQ(reopened.GetInt("curr_level", 1), -3);
    EXPECT_EQ(reopened.GetString("odd key"), "two words\nand % a line");
    EXPECT_TRUE(reopened.HasKey("empty"));
    EXPECT_EQ(reopened.GetString("empty", "default"), "");
    EXPECT_EQ(reopened.GetString("curr_level", "text"), "text") << "types are kept apart";
    std::vector<fs::path> files(fs::directory_iterator(folder), {});
    EXPECT_EQ(files.size(), 1u);
}

TEST_F(StoresTest, CorruptPreferencesFileIsAWarningAndAnEmptyStore) {
    const std::string corrupt[] = {
        "garbage", "ringfall-keyvalue 1\ni level notanumber\n", "ringfall-keyvalue 1\nx a b\n",
        "ringfall-keyvalue 1\ns a%G1 b\n", "ringfall-keyvalue 1\ni level 1 2\n"};
    for (const std::string& content : corrupt) {
        logged.clear();
        WriteFile(folder / "prefs", content);
        Preferences prefs(folder / "prefs");
        EXPECT_FALSE(prefs.HasKey("level")) << content;
        ASSERT_EQ(logged.size(), 1u) << content;
        EXPECT_EQ(logged[0].first, LogLevel::Warning);
    }
}

TEST_F(StoresTest, SaveIntoAnUnwritableFolderIsLoggedNotThrown) {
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
        store.Set("DropboxAccessToken", secret);
    }
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(CredentialStore(file).Get("DropboxAccessToken"), secret);

    WriteFile(file, "ringfall-keyvalue 1\ns DropboxAccessToken " + secret + " extra\n");
    CredentialStore corrupt(file);
    EXPECT_FALSE(corrupt.Get("DropboxAccessToken"));
    for (const auto& [level, message] : logged) {
        EXPECT_EQ(message.find(secret), std::string::npos) << message;
    }
}

}  // namespace
