/*
 * Turns a text into lines and a pixel size for a box. Control characters and surplus line breaks
 * are folded first, the size is then lowered until the measured lines fit, and what is still too
 * wide is cut at the end, once the size is final. Widths and line heights come from FontLibrary,
 * so when no font can be opened they measure 0 and count as fitting.
 */
#include "platform/widgets/TextFit.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace platform {
namespace {

const std::string kEllipsis = "\u2026";

// A final line break adds no line: "a\n" gives one, "a\n\nb" gives three with an empty one
// between, and an empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// At most `count` lines of printable text.
std::vector<std::string> Folded(const std::string& text, std::size_t count) {
    std::string flat = text;
    for (char& c : flat) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n') || byte == 0x7f) c = ' ';
    }
    std::vector<std::string> lines = Lines(flat);
    // Joins the last two lines until the count is met: "a\nb\nc" with a count of 2 becomes "a" and
    // "b c". The count must be at least 1, which FitText ensures by returning earlier for maxLines
    // of 0 or less.
    while (lines.size() > count) {
        lines[lines.size() - 2] += " " + lines.back();
        lines.pop_back();
    }
    return lines;
}

int Widest(FontLibrary& fonts, const std::vector<std::string>& lines, int pixels, bool bold) {
    int widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, fonts.LineWidth(line, pixels, bold));
    return widest;
}

// The line cut at the end of a character, as far in as an ellipsis after it still fits.
std::string Cut(FontLibrary& fonts, const std::string& line, float width, int pixels, bool bold) {
    std::string kept = line;
    // Measured together with the ellipsis on each pass. If no character fits beside it, the result
    // is the ellipsis alone.
    while (!kept.empty() && fonts.LineWidth(kept + kEllipsis, pixels, bold) > width) {
        kept.pop_back();
        // Continuation bytes of UTF-8 go with the byte that starts their character.
        while (!kept.empty() && (static_cast<unsigned char>(kept.back()) & 0xC0) == 0x80) {
            kept.pop_back();
        }
    }
    while (!kept.empty() && kept.back() == ' ') kept.pop_back();
    return kept + kEllipsis;
}

}  // namespace

FittedText FitText(FontLibrary& fonts, const Text& text, glm::vec2 box, float scale) {
    FittedText fitted;
    fitted.pixels = std::max(1, static_cast<int>(std::lround(text.fontSize * scale)));
    if (text.maxLines <= 0) {
        fitted.lines = Lines(text.text);
        return fitted;
    }
    fitted.lines = Folded(text.text, static_cast<std::size_t>(text.maxLines));
    // Without a minimum size the floor equals the starting size, so nothing shrinks and wide lines
    // go straight to the cut.
    const int least = text.minFontSize > 0
                          ? std::max(1, static_cast<int>(std::lround(text.minFontSize * scale)))
                          : fitted.pixels;
    const auto fits = [&](int pixels) {
        const float height = static_cast<float>(fonts.MetricsOf(pixels, text.bold).lineSkip) *
                             static_cast<float>(fitted.lines.size());
        return static_cast<float>(Widest(fonts, fitted.lines, pixels, text.bold)) <= box.x &&
               height <= box.y;
    };
    // Widths grow with the size, near enough in proportion: start the search close below.
    const int widest = Widest(fonts, fitted.lines, fitted.pixels, text.bold);
    if (static_cast<float>(widest) > box.x) {
        // A 400 pixel wide line at size 40 in a box of 300 gives a ratio of 0.75, so the search
        // starts at 31 and steps down from there instead of measuring every size from 40.
        const float ratio = box.x / static_cast<float>(widest);
        fitted.pixels =
            std::max(least, static_cast<int>(static_cast<float>(fitted.pixels) * ratio) + 1);
    }
    while (fitted.pixels > least && !fits(fitted.pixels)) --fitted.pixels;
    for (std::string& line : fitted.lines) {
        if (static_cast<float>(fonts.LineWidth(line, fitted.pixels, text.bold)) > box.x) {
            line = Cut(fonts, line, box.x, fitted.pixels, text.bold);
        }
    }
    return fitted;
}

}  // namespace platform
