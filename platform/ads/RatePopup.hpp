#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace platform {

// The in-game rate popup of the desktop build, over the game's screens: a title, a
// message, five stars and two buttons, built from the ten texts of the rate plugin's call
// (title, its colour, message, its colour, positive button, its colour, negative button,
// its colour, star colour, background colour; colours as "#RRGGBB", an empty one keeps
// the popup's own). Either button closes it.
class RatePopup : public Component {
  public:
    static constexpr size_t kTexts = 10;

    // Throws PluginError unless there are exactly ten texts.
    static RatePopup* Open(const std::vector<std::string>& texts);
    // The popup that is showing, if any.
    static RatePopup* Showing();

    void RateNow();
    void Later();

    const std::vector<std::string>& texts() const { return texts_; }

  private:
    void Close();

    std::vector<std::string> texts_;
};

// "#RRGGBB" as an opaque colour; none for anything else.
std::optional<Color> ParseHexColor(const std::string& text);

}  // namespace platform
