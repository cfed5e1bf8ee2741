/*
 * Checks that FileAnalytics holds events in memory and appends them as one JSON object per line on
 * an explicit flush, on destruction and when a full batch has gathered. Results are read back from
 * disk, so they show what was written and not what the object believes. The observer is counted
 * apart from the file. The second test makes a flush fail and expects the queued event to survive
 * until a later flush succeeds.
 */
#include <gmock/gmock.h>

#include <fstream>

#include "platform/services/FileAnalytics.hpp"
#include "tests/platform/services/ServiceFixture.hpp"

using namespace platform;

namespace {

using AnalyticsTest = ServiceFixture;

// A file that cannot be opened gives no lines, so a caller's size check fails and nothing is
// thrown.
std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(AnalyticsTest, EventsReachTheFileOnFlushAsJsonLinesAndAreAppended) {
    const auto file = folder / "analytics.jsonl";
    std::vector<std::string> observed;
    {
        FileAnalytics analytics(file);
        analytics.SetObserver([&](const std::string& name) { observed.push_back(name); });
        analytics.CustomEvent("LevelComplete Android: 12");
        analytics.CustomEvent("quote \" back\\slash\nline\x01");
        EXPECT_FALSE(std::filesystem::exists(file)) << "queued until flushed";
        analytics.Flush();
        ASSERT_EQ(ReadLines(file).size(), 2u);
        EXPECT_THAT(
            ReadLines(file)[0],
            ::testing::MatchesRegex(R"(\{"event":"LevelComplete Android: 12","time":[0-9.]+\})"));
        // Inside the raw string \n is a backslash and an n: the newline in the event name must be
        // escaped, or this one event would span two lines and the count above would be 3.
        EXPECT_THAT(ReadLines(file)[1],
                    ::testing::StartsWith(R"({"event":"quote \" back\\slash\nline\u0001",)"));
        // Left in the queue on purpose, so that the third line can come from the destructor alone.
        analytics.CustomEvent("WaveAds Android: Small");
    }
    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 3u) << "destruction flushes";
    EXPECT_THAT(lines[2], ::testing::HasSubstr("WaveAds Android: Small"));
    EXPECT_EQ(observed.size(), 3u);

    FileAnalytics again(file);
    // No Flush follows and the object is still alive when the file is read, so the batch size
    // itself must trigger the write, added after the 3 earlier lines.
    for (size_t i = 0; i < FileAnalytics::kBatch; ++i) again.CustomEvent("e");
    EXPECT_EQ(ReadLines(file).size(), 3u + FileAnalytics::kBatch) << "a full batch goes at once";
}

TEST_F(AnalyticsTest, AnUnwritableFileKeepsTheEventsForLater) {
    // A folder standing at the file's path makes the first flush fail; once it is removed the same
    // path can be created as a file.
    const auto blocked = folder / "not-yet";
    std::filesystem::create_directories(blocked);
    FileAnalytics analytics(blocked);
    analytics.CustomEvent("kept");
    analytics.Flush();
    EXPECT_EQ(Lines(LogLevel::Warning).size(), 1u);
    std::filesystem::remove(blocked);
    analytics.Flush();
    EXPECT_EQ(ReadLines(blocked).size(), 1u);
}

}  // namespace
