/*
 * Checks image decoding and PNG writing by round trips through small RGBA images. Encode builds a
 * 4 by 3 test picture in memory, and LoadImageInto must turn the bytes back into a texture of that
 * size. Target textures start at 2 by 2, so a decode that failed to resize them would show.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/image/ImageDecoder.hpp"
#include "platform/image/ImageEncoder.hpp"
#include "platform/render/Texture2D.hpp"

namespace {

using platform::Texture2D;

// Encodes a 4 by 3 image, a different colour in each pixel, with SDL2_image's encoders.
std::vector<std::uint8_t> Encode(bool jpeg, std::vector<std::uint8_t>& pixels) {
    pixels.clear();
    for (int i = 0; i < 12; ++i) {
        pixels.insert(pixels.end(),
                      {static_cast<std::uint8_t>(i * 20), static_cast<std::uint8_t>(255 - i * 20),
                       static_cast<std::uint8_t>(i % 2 ? 255 : 0), 255});
    }
    // The surface borrows the pixel buffer, so the vector must not change or go away before
    // SDL_FreeSurface. The row pitch of 16 is four pixels of four bytes, and RGBA32 means that
    // byte order on any platform.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), 4, 3, 32, 16, SDL_PIXELFORMAT_RGBA32);
    std::vector<std::uint8_t> encoded(64 * 1024);
    SDL_RWops* out = SDL_RWFromMem(encoded.data(), static_cast<int>(encoded.size()));
    // The zero argument keeps the encoder from closing the stream. Its position afterwards is the
    // encoded size, which is read before the close.
    const int failed =
        jpeg ? IMG_SaveJPG_RW(surface, out, 0, 100) : IMG_SavePNG_RW(surface, out, 0);
    const Sint64 size = SDL_RWtell(out);
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    if (failed != 0 || size <= 0) throw std::runtime_error("cannot encode the test image");
    encoded.resize(static_cast<std::size_t>(size));
    return encoded;
}

TEST(ImageDecoder, DecodesPngExactly) {
    std::vector<std::uint8_t> pixels;
    const std::vector<std::uint8_t> png = Encode(false, pixels);
    Texture2D texture(2, 2);
    ASSERT_TRUE(platform::LoadImageInto(texture, png));
    EXPECT_EQ(texture.Width(), 4);
    EXPECT_EQ(texture.Height(), 3);
    EXPECT_EQ(texture.Pixels(), pixels);
}

TEST(ImageDecoder, DecodesJpegToTheImageSize) {
    std::vector<std::uint8_t> pixels;
    const std::vector<std::uint8_t> jpeg = Encode(true, pixels);
    Texture2D texture(2, 2);
    ASSERT_TRUE(platform::LoadImageInto(texture, jpeg));
    EXPECT_EQ(texture.Width(), 4);
    EXPECT_EQ(texture.Height(), 3);
    // JPEG is lossy and has no alpha channel, so the colours are not compared and only the alpha
    // of the first pixel is checked.
    EXPECT_EQ(texture.Pixels()[3], 255);  // opaque
}

TEST(ImageEncoder, WritesAPngThatDecodesToTheSamePixels) {
    std::vector<std::uint8_t> pixels;
    Encode(false, pixels);
    Texture2D image(4, 3);
    image.Assign(4, 3, pixels);
    // The process id keeps test processes that run at the same time from sharing a file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("ringfall-png-" + std::to_string(::getpid()));
    platform::WritePng(image, file);
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(in)), {});
    // Removed before the assertion below, which would leave the test early on failure.
    std::filesystem::remove(file);
    Texture2D decoded(2, 2);
    ASSERT_TRUE(platform::LoadImageInto(decoded, png));
    EXPECT_EQ(decoded.Pixels(), pixels);
    EXPECT_THROW(platform::WritePng(image, "/nonexistent-folder/x.png"), std::runtime_error);
}

TEST(ImageDecoder, UndecodableBytesLeaveTheTextureAsItWas) {
    Texture2D texture(2, 2);
    // Starts like a PNG signature and then departs from it, so looking at the first four bytes
    // alone would not reject it.
    const std::uint8_t garbage[] = {0x89, 'P', 'N', 'G', 0, 1, 2};
    EXPECT_FALSE(platform::LoadImageInto(texture, garbage));
    EXPECT_FALSE(platform::LoadImageInto(texture, {}));
    EXPECT_EQ(texture.Width(), 2);
    // Two by two pixels of four bytes, still all zero as in a new texture.
    EXPECT_EQ(texture.Pixels(), std::vector<std::uint8_t>(16, 0));
}

}  // namespace
