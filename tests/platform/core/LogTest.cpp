/*
 * Checks which log lines reach standard error under per-area levels, and what an installed sink
 * receives. Levels and sink are static state in Log, so each change made here has to be undone
 * before the next test.
 */
#include "platform/core/Log.hpp"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "tests/platform/core/StandardErrorOf.hpp"

namespace platform {
namespace {

using testsupport::StandardErrorOf;

class LogTest : public ::testing::Test {
  protected:
    void TearDown() override { Log::SetStderrLevel(LogLevel::Info); }
};

// Each area has its level; the printer names the area, the sync client's as its prefix.
TEST_F(LogTest, EachAreaPrintsFromItsOwnLevelWithItsNameInFront) {
    // Areas that Configure does not name stay at this level, which is why the Video line and the
    // plain Info line are hidden.
    Log::SetStderrLevel(LogLevel::Warning);
    ASSERT_EQ(Log::Configure("sync=debug,ads=info"), std::nullopt);
    const std::string written = StandardErrorOf([] {
        Log::Debug(LogCategory::Sync, "a");
        Log::Info(LogCategory::Ads, "b");
        Log::Debug(LogCategory::Ads, "hidden");
        Log::Info(LogCategory::Video, "hidden");
        Log::Info("hidden");
        Log::Warning("c");
        Log::Error(LogCategory::Promo, "d");
    });
    EXPECT_EQ(written, "[debug] [DropboxSync] a\n[info] [ads] b\n[warning] c\n[error] [promo] d\n");
}

TEST_F(LogTest, ALevelForEveryAreaAndWhatCannotBeReadIsNamed) {
    ASSERT_EQ(Log::Configure("error"), std::nullopt);
    EXPECT_EQ(StandardErrorOf([] { Log::Warning(LogCategory::Render, "hidden"); }), "");
    // Two entries are faulty, one for its level and one for its area; the valid one after them
    // must still take effect.
    const auto fault = Log::Configure("sync=loud,disk=info,audio=debug,");
    ASSERT_TRUE(fault);
    EXPECT_THAT(*fault, ::testing::HasSubstr("\"sync=loud\", \"disk=info\""));
    EXPECT_EQ(StandardErrorOf([] { Log::Debug(LogCategory::Audio, "heard"); }),
              "[debug] [audio] heard\n")
        << "the readable entries still apply";
}

TEST_F(LogTest, ASinkHearsEveryLineAsPrinted) {
    std::vector<std::string> heard;
    const Log::Sink previous =
        Log::SetSink([&](LogLevel, std::string_view line) { heard.emplace_back(line); });
    Log::Debug(LogCategory::Sync, "x");
    Log::Info("y");
    Log::SetSink(previous);
    // The sink's text carries the area's prefix but not the level tag that the printer puts in
    // front.
    EXPECT_EQ(heard, (std::vector<std::string>{"[DropboxSync] x", "y"}));
}

}  // namespace
}  // namespace platform
