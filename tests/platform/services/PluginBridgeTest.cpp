/*
 * Covers the hand-over of work to the UI thread and the rating popup. DesktopPluginBridge queues
 * tasks until RunUiTasks is called, and objects made from a registered class pass static calls to
 * the registered functions. The popup is opened from a list of texts, is reachable through Showing
 * while open, and is followed across frames stepped by the fixture. The colour parser is tested
 * alone, without a fixture.
 */
#include <gmock/gmock.h>

#include "platform/services/DesktopPluginBridge.hpp"
#include "platform/ads/RatePopup.hpp"
#include "tests/platform/services/ServiceFixture.hpp"

using namespace platform;

namespace {

using PluginBridgeTest = ServiceFixture;

TEST_F(PluginBridgeTest, RegisteredStaticMethodsRunOnTheUiThreadAtItsNextTurn) {
    DesktopPluginBridge bridge;
    std::vector<std::string> received;
    bridge.RegisterClass(
        "com.example.Greeter",
        {{"Greet", [&](const std::vector<std::string>& args) { received = args; }}});
    auto greeter = bridge.NewObject("com.example.Greeter");
    // The object is captured by value, so the queued task keeps its own handle. The empty second
    // argument must arrive as well and not be dropped.
    bridge.RunOnUiThread([greeter] { greeter->CallStatic("Greet", {"a", ""}); });
    EXPECT_TRUE(received.empty()) << "handed over, not run";
    bridge.RunUiTasks();
    EXPECT_EQ(received, (std::vector<std::string>{"a", ""}));

    EXPECT_THROW(bridge.NewObject("com.example.Missing"), PluginError);
    // Wave was not registered, so this task fails inside RunUiTasks; the next one proves that the
    // queue goes on past it.
    bridge.RunOnUiThread([greeter] { greeter->CallStatic("Wave", {}); });
    bridge.RunOnUiThread([&] { received = {"after"}; });
    bridge.RunUiTasks();
    EXPECT_EQ(Lines(LogLevel::Error).size(), 1u) << "a failing task is logged";
    EXPECT_EQ(received, std::vector<std::string>{"after"}) << "and the others still run";
}

TEST_F(PluginBridgeTest, RatePopupTakesTenTextsAndEitherButtonClosesIt) {
    // Nine texts, one short of the ten needed.
    EXPECT_THROW(RatePopup::Open(std::vector<std::string>(9, "#000000")), PluginError);
    // The ninth text is no valid colour and the tenth is empty; neither keeps the popup from
    // opening.
    const std::vector<std::string> texts = {"Rate Us",  "#112233", "Message",   "#000000",
                                            "Rate Now", "#000000", "No thanks", "#686868",
                                            "#zz0000",  ""};
    RatePopup* popup = RatePopup::Open(texts);
    EXPECT_EQ(RatePopup::Showing(), popup);
    EXPECT_EQ(popup->texts(), texts);
    popup->Later();
    // Showing is cleared by the button itself, before another frame has run.
    EXPECT_EQ(RatePopup::Showing(), nullptr);
    Frames(1);
    RatePopup::Open(texts)->RateNow();
    Frames(1);
    EXPECT_EQ(RatePopup::Showing(), nullptr);
}

TEST(RatePopupColorTest, OnlyHashAndSixHexDigitsAreAColour) {
    const auto dark = ParseHexColor("#686868");
    ASSERT_TRUE(dark);
    // Hex 68 is 6 * 16 + 8 = 104, scaled to the range 0 to 1 by 255. Alpha is not in the text and
    // comes out as 1.
    EXPECT_FLOAT_EQ(dark->r, 104.0f / 255);
    EXPECT_FLOAT_EQ(dark->a, 1);
    // In turn: empty, no hash, five digits, seven digits, and letters beyond F.
    for (const char* bad : {"", "686868", "#68686", "#6868688", "#GG0000"}) {
        EXPECT_FALSE(ParseHexColor(bad)) << bad;
    }
}

}  // namespace
