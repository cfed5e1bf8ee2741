#pragma once

#include <string>
#include <vector>

namespace NativeReview::Core {

// The rate popup of the Android plugin "com.rate.rateapp2.PopupManager", and its texts
// and colours in the order of the plugin's "ShowRatePopup".
class NativeAndroidRate {
  public:
    static const std::string Title;
    static const std::string TitleColor;
    static const std::string Message;
    static const std::string MessageColor;
    static const std::string PositiveBtn;
    static const std::string PositiveBtnColor;
    static const std::string NegativeBtn;
    static const std::string NegativeBtnColor;
    static const std::string StarColor;
    static const std::string BackgroundColor;

    static void RequestReview();
    // Hands the popup to the plugin on the user-interface thread; a failure on the way is
    // logged as an error and the game goes on.
    static void ShowRate(const std::vector<std::string>& args);
};

}  // namespace NativeReview::Core
