/*
 * Decodes the encoded bytes into an SDL surface, converts that to four bytes a pixel, and copies
 * it row by row into a packed buffer for the texture. The texture is touched only in the last
 * step, so a failure before it changes nothing.
 */
#include "platform/image/ImageDecoder.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>
#include <vector>

namespace platform {
namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePtr Decode(std::span<const std::uint8_t> encoded) {
    // SDL takes the size as an int, so a larger span is refused before the cast could wrap.
    if (encoded.empty() || encoded.size() > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    SDL_RWops* source = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
    if (source == nullptr) return nullptr;
    // The 1 makes SDL_image close the source, on failure too.
    SurfacePtr decoded(IMG_Load_RW(source, 1));
    if (!decoded) return nullptr;
    return SurfacePtr(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

}  // namespace

bool LoadImageInto(Texture2D& texture, std::span<const std::uint8_t> encoded) {
    SurfacePtr rgba = Decode(encoded);
    if (!rgba) return false;
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(rgba->h));
    if (SDL_LockSurface(rgba.get()) != 0) return false;
    const auto* rows = static_cast<const std::uint8_t*>(rgba->pixels);
    // SDL may pad its rows: at width 3 a row holds 12 bytes of pixels but pitch can be larger, so
    // the source advances by pitch and the copy by rowBytes.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(pixels.data() + rowBytes * static_cast<std::size_t>(y),
                    rows + static_cast<std::size_t>(rgba->pitch) * static_cast<std::size_t>(y),
                    rowBytes);
    }
    SDL_UnlockSurface(rgba.get());
    texture.Assign(rgba->w, rgba->h, std::move(pixels));
    return true;
}

}  // namespace platform
