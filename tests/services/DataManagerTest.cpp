/*
 * Tests the settings functions of DataManager through the process-wide main Preferences. The
 * fixture points that main instance at an absent temporary file and records each write as a
 * key=value string. A test can then compare what the getters return, what the observer heard and
 * what a second Preferences reads from disk. The main pointer has to be set before a getter or
 * setter runs.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/core/Log.hpp"
#include "services/DataManager.hpp"
#include "platform/services/Preferences.hpp"

namespace fs = std::filesystem;

namespace {

class DataManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side off each other's file, and the
        // remove clears one left behind under a reused id.
        file = fs::temp_directory_path() / ("ringfall-dm-" + std::to_string(::getpid()));
        fs::remove(file);
        prefs = std::make_unique<platform::Preferences>(file);
        prefs->SetWriteObserver([this](const std::string& key, const std::string& value) {
            writes.push_back(key + "=" + value);
        });
        platform::Preferences::SetMain(prefs.get());
    }
    void TearDown() override {
        // The main pointer is raw, so it is cleared before prefs is destroyed with the fixture.
        platform::Preferences::SetMain(nullptr);
        fs::remove(file);
    }
    int StoredOnDisk(const std::string& key) {
        // A separate Preferences on the same path sees what has reached the disk, not what prefs
        // holds in memory. The fallback -99 is a value no test stores, so it marks a missing key.
        return platform::Preferences(file).GetInt(key, -99);
    }

    fs::path file;
    std::unique_ptr<platform::Preferences> prefs;
    std::vector<std::string> writes;
};

TEST_F(DataManagerTest, FreshInstallReadsDefaultsAndWritesNothing) {
    EXPECT_EQ(DataManager::Level(), 1);
    EXPECT_FALSE(DataManager::MuteSFX());
    EXPECT_TRUE(DataManager::VibrateDevice());
    EXPECT_TRUE(writes.empty());
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(DataManagerTest, EveryWriteIsSavedAtOnce) {
    DataManager::SetLevel(DataManager::Level() + 1);
    EXPECT_EQ(StoredOnDisk("curr_level"), 2);
    DataManager::SetMuteSFX(true);
    EXPECT_EQ(StoredOnDisk("sfx_mute"), 1);
    DataManager::SetMuteSFX(false);
    EXPECT_EQ(StoredOnDisk("sfx_mute"), 0);
    DataManager::SetVibrateDevice(false);
    EXPECT_EQ(StoredOnDisk("vibrateDevice"), 0);
    std::vector<std::string> expected = {"curr_level=2", "sfx_mute=1", "sfx_mute=0",
                                         "vibrateDevice=0"};
    EXPECT_EQ(writes, expected);
}

TEST_F(DataManagerTest, StoredValuesAreReadUnvalidated) {
    struct Case {
        const char* key;
        int stored;
        int level;
        bool muted;
        bool vibrate;
    } cases[] = {
        {"curr_level", 0, 0, false, true},
        {"curr_level", -4, -4, false, true},
        {"sfx_mute", 2, 1, true, true},
        {"vibrateDevice", 2, 1, false, false},
    };
    for (const auto& c : cases) {
        // With the three keys gone, the settings a row doesn't store read their defaults, so each
        // row shows the effect of one key. A stored 2 reads as muted but as vibration off: the two
        // flags don't share one test for truth.
        prefs->DeleteKey("curr_level");
        prefs->DeleteKey("sfx_mute");
        prefs->DeleteKey("vibrateDevice");
        prefs->SetInt(c.key, c.stored);
        EXPECT_EQ(DataManager::Level(), c.level) << c.key << "=" << c.stored;
        EXPECT_EQ(DataManager::MuteSFX(), c.muted) << c.key << "=" << c.stored;
        EXPECT_EQ(DataManager::VibrateDevice(), c.vibrate) << c.key << "=" << c.stored;
    }
}

TEST_F(DataManagerTest, AStoredLevelBeyondTheLimitReadsAsTheLimitWithOneWarning) {
    std::vector<std::string> warnings;
    auto previous = platform::Log::SetSink([&](platform::LogLevel level, std::string_view text) {
        if (level == platform::LogLevel::Warning) warnings.emplace_back(text);
    });
    struct Case {
        int stored;
        int level;
        size_t warnings;
    } cases[] = {{1'000'000, 1'000'000, 0}, {1'000'001, 1'000'000, 1}, {INT_MAX, 1'000'000, 1}};
    for (const auto& c : cases) {
        warnings.clear();
        DataManager::SetLevel(c.stored);
        EXPECT_EQ(DataManager::Level(), c.level) << c.stored;
        // The second read must give the same level without a second warning: 1'000'001 is read
        // twice as 1'000'000 and warned about once.
        EXPECT_EQ(DataManager::Level(), c.level) << c.stored;
        EXPECT_EQ(warnings.size(), c.warnings) << c.stored;
        EXPECT_EQ(StoredOnDisk("curr_level"), c.stored) << "reading leaves the file as it was";
    }
    // The sink refers to the local warnings vector, so the previous sink goes back before that
    // vector dies.
    platform::Log::SetSink(previous);
}

}  // namespace
