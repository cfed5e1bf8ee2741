/*
 * Keeps the pixel buffer exactly width * height * 4 bytes long, both when a texture is created and
 * when its contents are replaced.
 */
#include "platform/render/Texture2D.hpp"

#include <stdexcept>
#include <utility>

namespace platform {
namespace {

std::size_t ByteCount(int width, int height) {
    if (width < 0 || height < 0) throw std::invalid_argument("Texture2D: negative size");
    // Widened before multiplying: 32768 x 32768 x 4 is 2^32, which an int cannot hold.
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

}  // namespace

Texture2D::Texture2D(int width, int height)
    : _width(width), _height(height), _pixels(ByteCount(width, height), 0) {}

std::vector<std::uint8_t> Texture2D::Assign(int width, int height,
                                            std::vector<std::uint8_t> pixels) {
    // Checked before any member changes, so a throw leaves the texture as it was.
    if (pixels.size() != ByteCount(width, height)) {
        throw std::invalid_argument("Texture2D: pixel count does not match the size");
    }
    _width = width;
    _height = height;
    std::swap(_pixels, pixels);
    ++_revision;
    return pixels;
}

}  // namespace platform
