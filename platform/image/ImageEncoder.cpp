/*
 * Wraps a copy of the texture's pixels in an SDL surface and saves that surface as a PNG.
 */
#include "platform/image/ImageEncoder.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <stdexcept>
#include <vector>

namespace platform {

void WritePng(const Texture2D& image, const std::filesystem::path& file) {
    // SDL only reads through the surface; the copy keeps the texture itself const.
    std::vector<std::uint8_t> pixels = image.Pixels();
    // The surface borrows the buffer, so pixels must outlive it. Rows are unpadded: width 3 gives
    // a pitch of 12 bytes.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), image.Width(), image.Height(), 32,
                                           image.Width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        throw std::runtime_error("cannot encode " + file.string() + ": " + SDL_GetError());
    // The result is kept so that the surface can be freed before either outcome, and the throw
    // leaks nothing.
    const int failed = IMG_SavePNG(surface, file.c_str());
    SDL_FreeSurface(surface);
    if (failed != 0) {
        throw std::runtime_error("cannot write " + file.string() + ": " + IMG_GetError());
    }
}

}  // namespace platform
