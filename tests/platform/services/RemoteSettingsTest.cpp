/*
 * Drives FileRemoteSettings with JSON files written into the fixture's folder. The constructor
 * reads the file once, and later changes are picked up only when a test calls Poll, which also
 * calls the listeners. Getters take a default that differs from the stored value, so a result
 * shows whether it came from the file or from the fallback. The fixture's log lines are checked
 * too, for their number, level and text.
 */
#include <gmock/gmock.h>

#include "platform/services/FileRemoteSettings.hpp"
#include "tests/platform/services/ServiceFixture.hpp"

using namespace platform;
using ::testing::HasSubstr;

namespace {

using RemoteSettingsTest = ServiceFixture;

TEST_F(RemoteSettingsTest, ValuesOfEachKindWithTheirDefaultsForWhatIsMissing) {
    Write(folder / "remote.json",
          R"({"IsAdsShow": false, "AdsPriority": -3, "Name": "caf\u00e9 \ud83d\ude00", )"
          R"("Nested": {"a": [1, 2.5, null]}})");
    FileRemoteSettings settings(folder / "remote.json");
    EXPECT_FALSE(settings.GetBool("IsAdsShow", true));
    EXPECT_EQ(settings.GetInt("AdsPriority", 10), -3);
    EXPECT_EQ(settings.GetString("Name", ""), "caf\u00e9 \U0001F600");
    EXPECT_EQ(settings.GetInt("RatePriority", 10), 10);
    EXPECT_TRUE(settings.GetBool("Absent", true));
    EXPECT_TRUE(logged.empty());
}

TEST_F(RemoteSettingsTest, MissingOrMalformedFileGivesDefaultsAndOneLineNamingIt) {
    // A null content means that no file is written, while "" writes an empty one.
    const std::pair<const char*, const char*> cases[] = {
        {"missing", nullptr},
        {"truncated", R"({"AdsPriority": 1)"},
        {"empty", ""},
        {"not an object", "[1, 2]"},
        {"trailing text", R"({"AdsPriority": 1} x)"},
        {"bad escape", R"({"AdsPriority": 1, "k": "\q"})"},
    };
    for (const auto& [name, content] : cases) {
        // The log is shared by the cases, so it is emptied before the constructor adds its line.
        logged.clear();
        const auto file = folder / (std::string(name) + ".json");
        if (content) Write(file, content);
        FileRemoteSettings settings(file);
        // Three of the faulty files hold a readable AdsPriority of 1. Getting 10 shows that
        // nothing is taken from a file that fails as a whole.
        EXPECT_EQ(settings.GetInt("AdsPriority", 10), 10) << name;
        ASSERT_EQ(logged.size(), 1u) << name;
        // A first launch has no file yet, and that is no fault.
        EXPECT_EQ(logged[0].first, content ? LogLevel::Warning : LogLevel::Info) << name;
        EXPECT_THAT(logged[0].second, HasSubstr(file.string())) << name;
    }
}

// A file caught while it is written does not switch the ads back on: the values read last
// stay, and nobody hears of a change, until the whole file reads.
TEST_F(RemoteSettingsTest, AHalfWrittenFileKeepsTheValuesReadLast) {
    const auto file = folder / "remote.json";
    Write(file, R"({"IsAdsShow": false, "WaveAdsPriority": 3})");
    FileRemoteSettings settings(file);
    int heard = 0;
    auto subscription = settings.SubscribeUpdated([&] { ++heard; });
    // Drops whatever the constructor logged, so the single warning below must come from Poll.
    logged.clear();
    Write(file, R"({"WaveAdsPri)");
    settings.Poll();
    EXPECT_EQ(heard, 0);
    EXPECT_FALSE(settings.GetBool("IsAdsShow", true));
    EXPECT_EQ(settings.GetInt("WaveAdsPriority", 10), 3);
    ASSERT_EQ(Lines(LogLevel::Warning).size(), 1u);
    EXPECT_THAT(Lines(LogLevel::Warning)[0], HasSubstr("keeping the values read before"));

    // A complete file replaces the old values instead of merging with them, so the false read
    // earlier for IsAdsShow is gone.
    Write(file, R"({"WaveAdsPriority": 1})");
    settings.Poll();
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(settings.GetBool("IsAdsShow", true)) << "the whole new file holds no switch";
    EXPECT_EQ(settings.GetInt("WaveAdsPriority", 10), 1);
}

TEST_F(RemoteSettingsTest, ValueOfTheWrongKindGivesItsDefaultAndAWarningWithoutTheValue) {
    Write(folder / "remote.json",
          R"({"IsAdsShow": "yes", "AdsPriority": 2.5, "Big": 4294967296, "Token": 12345678})");
    FileRemoteSettings settings(folder / "remote.json");
    EXPECT_TRUE(settings.GetBool("IsAdsShow", true));
    EXPECT_EQ(settings.GetInt("AdsPriority", 10), 10);
    // 4294967296 is 2^32, one past the unsigned 32-bit range. Cutting it to 32 bits would give 0,
    // so 7 shows the default was used.
    EXPECT_EQ(settings.GetInt("Big", 7), 7);
    EXPECT_EQ(settings.GetString("Token", "none"), "none");
    const auto warnings = Lines(LogLevel::Warning);
    // Each mismatched read adds one warning in the order of the calls, so index 3 belongs to
    // Token, the fourth read.
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_THAT(warnings[0], HasSubstr("\"IsAdsShow\""));
    EXPECT_THAT(warnings[3], HasSubstr("\"Token\""));
    for (const auto& line : warnings) {
        EXPECT_THAT(line, ::testing::Not(HasSubstr("12345678")));
        EXPECT_THAT(line, ::testing::Not(HasSubstr("yes")));
    }
}

TEST_F(RemoteSettingsTest, AChangedFileIsReloadedAndListenersHearOfItOnce) {
    const auto file = folder / "remote.json";
    Write(file, R"({"AdsPriority": 1})");
    FileRemoteSettings settings(file);
    int heard = 0;
    auto subscription = settings.SubscribeUpdated([&] { ++heard; });
    settings.Poll();
    EXPECT_EQ(heard, 0) << "nothing changed";

    // The new text is as long as the old one, so the file's size alone cannot reveal this change.
    Write(file, R"({"AdsPriority": 2})");
    settings.Poll();
    settings.Poll();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(settings.GetInt("AdsPriority", 10), 2);

    std::filesystem::remove(file);
    settings.Poll();
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(settings.GetInt("AdsPriority", 10), 10) << "a removed file leaves the defaults";

    subscription.Reset();
    Write(file, R"({"AdsPriority": 3})");
    settings.Poll();
    EXPECT_EQ(heard, 2) << "an ended subscription hears nothing";
    EXPECT_EQ(settings.GetInt("AdsPriority", 10), 3);
}

TEST_F(RemoteSettingsTest, AListenerMayEndItsOwnAndOthersSubscriptions) {
    Write(folder / "remote.json", "{}");
    FileRemoteSettings settings(folder / "remote.json");
    std::vector<std::string> heard;
    RemoteSettings::Subscription second;
    // The callback captures second by reference before it is assigned below. It only runs from
    // Poll, when both subscriptions exist.
    auto first = settings.SubscribeUpdated([&] {
        heard.push_back("first");
        second.Reset();
    });
    second = settings.SubscribeUpdated([&] { heard.push_back("second"); });
    Write(folder / "remote.json", R"({"a": 1})");
    settings.Poll();
    // The first listener ends the second during the same round of calls, so the second must be
    // skipped although it was subscribed when Poll began.
    EXPECT_EQ(heard, std::vector<std::string>{"first"});
}

}  // namespace
