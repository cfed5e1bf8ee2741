/*
 * Sends review requests through NativeRateManager and checks how often they reach the popup
 * plugin, which texts it gets and what is logged when it cannot be reached. A request only posts
 * the popup, so the tests call bridge.RunUiTasks before they look at the recorded calls. Tests
 * that expect a popup register the plugin class first.
 */
#include <gmock/gmock.h>

#include "monetization/NativeAndroidRate.hpp"
#include "monetization/NativeRateManager.hpp"
#include "tests/monetization/MonetizationFixture.hpp"

using NativeReview::NativeRateManager;

namespace {

class RateTest : public MonetizationFixture {
  protected:
    void RegisterPlugin() {
        bridge.RegisterClass("com.rate.rateapp2.PopupManager",
                             {{"ShowRatePopup", [this](const std::vector<std::string>& args) {
                                   calls.push_back(args);
                               }}});
    }
    // One entry per popup with its string arguments, added when RunUiTasks runs the handler
    // registered above.
    std::vector<std::vector<std::string>> calls;
};

TEST_F(RateTest, RatePriorityDecidesWhichWonLevelsAsk) {
    RegisterPlugin();
    // Pairs of priority and popups expected from ten different draws. Priority 1 asks on all ten,
    // 2 on five, and 0 asks as rarely as 10.
    const std::pair<int, int> table[] = {{1, 10}, {10, 1}, {0, 1}, {2, 5}};
    for (const auto& [priority, expected] : table) {
        calls.clear();
        Core::RatePriority = priority;
        for (int r = 0; r < 10; ++r) {
            platform::Random::SetSeed(SeedDrawing(r));
            NativeRateManager::RequestReview();
        }
        EXPECT_TRUE(calls.empty()) << "the popup is posted to the UI thread";
        bridge.RunUiTasks();
        EXPECT_EQ(static_cast<int>(calls.size()), expected) << "RatePriority " << priority;
    }
}

TEST_F(RateTest, ThePluginGetsTheTenTextsInOrderTheLastEmpty) {
    RegisterPlugin();
    NativeRateManager::Request();
    bridge.RunUiTasks();
    ASSERT_EQ(calls.size(), 1u);
    const auto& args = calls[0];
    ASSERT_EQ(args.size(), 10u);
    EXPECT_EQ(args[0], "Rate Us");
    EXPECT_EQ(args[2], NativeReview::Core::NativeAndroidRate::Message);
    EXPECT_THAT(args[2], ::testing::StartsWith("If you enjoy using this game"));
    EXPECT_EQ(args[4], "Rate Now");
    EXPECT_EQ(args[6], "No thanks");
    EXPECT_EQ(args[7], "#686868");
    EXPECT_EQ(args[9], "");
}

TEST_F(RateTest, WithoutThePluginClassEachAttemptLogsOneErrorAndTheGameGoesOn) {
    NativeRateManager::Request();
    NativeRateManager::Request();
    bridge.RunUiTasks();
    const auto errors = Lines(platform::LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[0], ::testing::HasSubstr("com.rate.rateapp2.PopupManager"));
    // No RunUiTasks follows, so with no bridge the third error has to be logged inside Request
    // itself.
    platform::PluginBridge::SetMain(nullptr);
    NativeRateManager::Request();
    EXPECT_EQ(Lines(platform::LogLevel::Error).size(), 3u) << "no bridge at all is the same";
}

}  // namespace
