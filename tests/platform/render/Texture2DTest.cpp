/*
 * Checks that a new texture is all zero at four bytes a pixel, and that negative sizes or pixel
 * data of the wrong length throw.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/render/Texture2D.hpp"

namespace {

using platform::Texture2D;

TEST(Texture2D, StartsTransparentAndTakesMatchingPixels) {
    Texture2D texture(2, 2);
    EXPECT_EQ(texture.Pixels(), std::vector<std::uint8_t>(16, 0));
    texture.Assign(1, 1, {1, 2, 3, 4});
    EXPECT_EQ(texture.Width(), 1);
    EXPECT_THROW(texture.Assign(2, 1, {1, 2, 3, 4}), std::invalid_argument);
    EXPECT_THROW(Texture2D(-1, 2), std::invalid_argument);
}

}  // namespace
