/*
 * Fits titles into a box and checks the measured width, size and number of the resulting lines.
 * Title builds text that starts at size 40 and may shrink to 24; past that, the text is cut and
 * ends in an ellipsis. The widths come from the same FontLibrary that FitText uses, so the real
 * fonts must be installed.
 */
#include <gtest/gtest.h>

#include "platform/widgets/TextFit.hpp"

namespace {

using platform::FittedText;
using platform::FitText;
using platform::FontLibrary;
using platform::Text;

// Passing 0 for lines turns fitting off, as the last check below does.
Text Title(std::string words, int lines = 1) {
    Text text;
    text.text = std::move(words);
    text.fontSize = 40;
    text.bold = true;
    text.maxLines = lines;
    text.minFontSize = 24;
    return text;
}

// A fitted text stays inside its box however long it is and whatever it holds; an unfitted
// one is drawn as written.
TEST(TextFit, FittedTextsStayInsideTheirBoxShrinkingThenCutting) {
    FontLibrary fonts;
    ASSERT_TRUE(fonts.Available()) << "the DejaVu fonts (fonts-dejavu-core) are needed";
    const glm::vec2 box(380, 60);
    struct Case {
        std::string text;
        int lines;
        bool shrunk;
        bool cut;
    };
    const Case cases[] = {
        {"Sky Hopper", 1, false, false},
        {"Sky Hopper Deluxe Edition", 1, true, false},
        {"The Incredibly Long Adventures Of A Tiny Ball In A Tower", 1, true, true},
        {"Two\nLines\tin\rone", 1, false, false},
        {"\u00c9p\u00e9e \u00e0 \u00e9cu \u00e9tincelant de l\u2019\u00e9t\u00e9 \u00e9ternel", 1,
         true, true},
        {"Level 1000000\nCOMPLETED!", 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Text text = Title(c.text, c.lines);
        // The height grows with the line count, with a tenth to spare: two lines get 60 * 2 * 1.1
        // = 132.
        const FittedText fitted = FitText(fonts, text, {box.x, box.y * c.lines * 1.1f}, 1.0f);
        ASSERT_EQ(fitted.lines.size(), static_cast<size_t>(c.lines));
        // At scale 1 sizes are pixels, so below 40 means shrunk and 24 is the floor.
        EXPECT_EQ(fitted.pixels < 40, c.shrunk);
        EXPECT_GE(fitted.pixels, 24);
        for (const std::string& line : fitted.lines) {
            EXPECT_LE(fonts.LineWidth(line, fitted.pixels, true), box.x) << line;
            EXPECT_EQ(line.find_first_of("\n\t\r"), std::string::npos);
            EXPECT_EQ(line.ends_with("\u2026"), c.cut) << line;
            EXPECT_GT(fonts.LineWidth(line, fitted.pixels, true), 0) << "whole characters";
        }
    }
    Text free = Title("A\nB\nC", 0);
    // Scale 2 turns size 40 into 80 pixels, though three such lines cannot fit a box 60 high.
    const FittedText asWritten = FitText(fonts, free, box, 2.0f);
    EXPECT_EQ(asWritten.lines, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(asWritten.pixels, 80);
}

}  // namespace
