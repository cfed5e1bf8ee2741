#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "platform/widgets/FontLibrary.hpp"
#include "platform/widgets/Text.hpp"

namespace platform {

// The lines of a text as drawn, and their pixel size.
struct FittedText {
    std::vector<std::string> lines;
    int pixels = 1;
};

// Lays a text out for a box of `box` pixels at `scale` pixels per layout unit. An unfitted
// text (maxLines 0) keeps its lines and size. A fitted one never leaves its box: control
// characters become spaces, and so do the line breaks past its last line (every one in a
// text of one line); then all its lines shrink together, to no less than minFontSize, until
// the widest fits across and the lines fit down; a line still too wide is cut, between two
// characters, and ends in an ellipsis.
FittedText FitText(FontLibrary& fonts, const Text& text, glm::vec2 box, float scale);

}  // namespace platform
