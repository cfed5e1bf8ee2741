/*
 * Shows a rating popup through an Android plugin class, passing its texts and colours as one list
 * of strings. The popup is created on the calling thread and shown on the UI thread, and
 * exceptions caught on the way are logged, so a failed prompt does not stop the game.
 */
#include "monetization/NativeAndroidRate.hpp"

#include <exception>

#include "platform/core/Log.hpp"
#include "platform/services/PluginBridge.hpp"

namespace NativeReview::Core {

const std::string NativeAndroidRate::Title = "Rate Us";
const std::string NativeAndroidRate::TitleColor = "#000000";
const std::string NativeAndroidRate::Message =
    "If you enjoy using this game, would you mind taking a moment to rate it? It won't take "
    "more than few seconds. Thank you for your support!";
const std::string NativeAndroidRate::MessageColor = "#000000";
const std::string NativeAndroidRate::PositiveBtn = "Rate Now";
const std::string NativeAndroidRate::PositiveBtnColor = "#000000";
const std::string NativeAndroidRate::NegativeBtn = "No thanks";
const std::string NativeAndroidRate::NegativeBtnColor = "#686868";
const std::string NativeAndroidRate::StarColor = "#000000";
const std::string NativeAndroidRate::BackgroundColor = "";

void NativeAndroidRate::RequestReview() {
    // The strings carry no names, so the popup can tell them apart only by position; keep this
    // order.
    ShowRate({Title, TitleColor, Message, MessageColor, PositiveBtn, PositiveBtnColor, NegativeBtn,
              NegativeBtnColor, StarColor, BackgroundColor});
}

void NativeAndroidRate::ShowRate(const std::vector<std::string>& args) {
    try {
        platform::PluginBridge& bridge = platform::PluginBridge::Main();
        auto popupManager = bridge.NewObject("com.rate.rateapp2.PopupManager");
        // The popup and the strings are captured by value, so they stay alive if the UI thread
        // runs this after ShowRate has returned.
        bridge.RunOnUiThread(
            [popupManager, args] { popupManager->CallStatic("ShowRatePopup", args); });
    } catch (const std::exception& error) {
        platform::Log::Error(error.what());
    }
}

}  // namespace NativeReview::Core
