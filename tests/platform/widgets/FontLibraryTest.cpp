/*
 * Renders short lines with FontLibrary and checks their size, colour and coverage, using relations
 * between images rather than exact pixels, so small differences in rendering do not matter.
 */
#include <gtest/gtest.h>

#include "platform/widgets/FontLibrary.hpp"

namespace {

using platform::FontLibrary;
using platform::Texture2D;

// Counts pixels that are more than half opaque. The walk starts at byte 3, the alpha of the first
// RGBA pixel.
int Covered(const Texture2D& image) {
    int count = 0;
    for (size_t i = 3; i < image.Pixels().size(); i += 4) count += image.Pixels()[i] > 127;
    return count;
}

TEST(FontLibrary, RendersLinesInWhiteWithTheGlyphsInTheAlpha) {
    FontLibrary fonts;
    ASSERT_TRUE(fonts.Available()) << "the DejaVu fonts (fonts-dejavu-core) are needed";
    const Texture2D one = fonts.RenderLine("1", 40, true);
    const Texture2D eight = fonts.RenderLine("8", 40, true);
    const Texture2D wide = fonts.RenderLine("1888", 40, true);
    ASSERT_GT(one.Width(), 0);
    EXPECT_GT(wide.Width(), 3 * eight.Width());
    // If the "1" covers 100 pixels, the "8" must cover more than 125.
    EXPECT_GT(Covered(eight), Covered(one) * 5 / 4) << "different digits, different ink";
    for (size_t i = 0; i < eight.Pixels().size(); i += 4) {
        ASSERT_EQ(eight.Pixels()[i], 255);
        ASSERT_EQ(eight.Pixels()[i + 2], 255);
    }
    const FontLibrary::Metrics metrics = fonts.MetricsOf(40, true);
    EXPECT_GT(metrics.capHeight, 20);
    EXPECT_LT(metrics.capHeight, metrics.ascent);
    // Allows the image to be one pixel taller than the line skip.
    EXPECT_GE(metrics.lineSkip, eight.Height() - 1);
}

TEST(FontLibrary, EmptyTextAndOddSizesAreSafe) {
    FontLibrary fonts;
    EXPECT_EQ(fonts.RenderLine("", 30, false).Width(), 0);
    EXPECT_GT(fonts.RenderLine("x", 0, false).Width(), 0) << "sizes below 1 draw at 1 pixel";
    EXPECT_GT(fonts.RenderLine("\xE2\x98\x85", 100000, false).Height(), 0)
        << "huge sizes are capped; the star is in DejaVu";
    // These bytes are not valid UTF-8; any width will do, as long as the call returns.
    EXPECT_GE(fonts.RenderLine("\xFF\xFE broken", 20, false).Width(), 0);
}

}  // namespace
