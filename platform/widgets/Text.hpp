#pragma once

#include <glm/vec2.hpp>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace platform {

// A UI text in UTF-8, one line per '\n', centred vertically in its rectangle. A shadow
// with some opacity is drawn first, moved by shadowOffset (layout units). A text that comes
// from outside can be made to fit its rectangle (see TextFit).
class Text : public Component {
  public:
    enum class Align { Left, Center, Right };

    std::string text;
    Color color = Color::White();
    float fontSize = 36;  // layout units
    bool bold = false;
    Align align = Align::Center;
    Color shadowColor{0, 0, 0, 0};
    glm::vec2 shadowOffset{0, -3};
    // Fitting: at most this many lines (0: as written, unfitted), shrunk together down to
    // minFontSize (0: not shrunk) and then cut with an ellipsis.
    int maxLines = 0;
    float minFontSize = 0;
};

}  // namespace platform
