/*
 * Looks for the two DejaVu files once at construction, opens a font for each style and pixel size
 * on first use, and measures or draws single lines with it. The metrics, width and render calls
 * all get their font from Font, which clamps the size and keeps the cache. A null from it becomes
 * zero metrics, zero width or an empty image, so callers need no check of their own. Rendering
 * goes from an SDL surface to tightly packed RGBA bytes in a Texture2D.
 */
#include "platform/widgets/FontLibrary.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/Log.hpp"

namespace platform {
namespace {

constexpr int kMaxPixelSize = 512;

const char* const kFontFolders[] = {
    "/usr/share/fonts/truetype/dejavu",
    "/usr/share/fonts/dejavu",
    "/usr/share/fonts/TTF",
    "/usr/local/share/fonts",
};

std::filesystem::path FindFont(const char* file) {
    for (const char* folder : kFontFolders) {
        std::filesystem::path candidate = std::filesystem::path(folder) / file;
        // With an error_code a missing or unreadable folder gives false instead of throwing, and
        // the search moves on to the next one.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    return {};
}

}  // namespace

FontLibrary::FontLibrary() {
    initialised_ = TTF_Init() == 0;
    if (!initialised_) {
        Log::Warning(std::string("text is not drawn: ") + TTF_GetError());
        return;
    }
    // Reached only after TTF_Init succeeds. Otherwise both paths stay empty and Available() is
    // false as well.
    regular_ = FindFont("DejaVuSans.ttf");
    bold_ = FindFont("DejaVuSans-Bold.ttf");
    if (!Available()) Log::Warning("text is not drawn: the DejaVu fonts are not installed");
}

FontLibrary::~FontLibrary() {
    // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit. Null
    // entries are sizes that failed to open.
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
    if (initialised_) TTF_Quit();
}

TTF_Font* FontLibrary::Font(int pixelSize, bool bold) {
    if (!initialised_ || !Available()) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    // The key holds the clamped size, so requests for 600 and 512 share one font. A failed open
    // stays in the map as null, which means one warning and no new attempt on later calls.
    auto [it, added] = fonts_.try_emplace({bold, pixelSize}, nullptr);
    if (added) {
        it->second = TTF_OpenFont((bold ? bold_ : regular_).c_str(), pixelSize);
        if (!it->second) Log::Warning(std::string("cannot open a font: ") + TTF_GetError());
    }
    return it->second;
}

FontLibrary::Metrics FontLibrary::MetricsOf(int pixelSize, bool bold) {
    Metrics metrics;
    TTF_Font* font = Font(pixelSize, bold);
    if (!font) return metrics;
    metrics.ascent = TTF_FontAscent(font);
    metrics.lineSkip = TTF_FontLineSkip(font);
    int minY = 0, maxY = 0;
    // An H stands on the baseline, so its top edge is the cap height.
    if (TTF_GlyphMetrics32(font, 'H', nullptr, nullptr, &minY, &maxY, nullptr) == 0) {
        metrics.capHeight = maxY;
    } else {
        // Estimate for when the glyph cannot be measured: an ascent of 40 gives 30.
        metrics.capHeight = metrics.ascent * 3 / 4;
    }
    return metrics;
}

int FontLibrary::LineWidth(const std::string& utf8, int pixelSize, bool bold) {
    TTF_Font* font = utf8.empty() ? nullptr : Font(pixelSize, bold);
    int width = 0;
    if (!font || TTF_SizeUTF8(font, utf8.c_str(), &width, nullptr) != 0) return 0;
    return width;
}

Texture2D FontLibrary::RenderLine(const std::string& utf8, int pixelSize, bool bold) {
    TTF_Font* font = utf8.empty() ? nullptr : Font(pixelSize, bold);
    if (!font) return Texture2D(0, 0);
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, utf8.c_str(), {255, 255, 255, 255});
    if (!rendered) return Texture2D(0, 0);
    // RGBA32 puts the bytes in R, G, B, A order on either endianness; the whitening loop below
    // counts on alpha being the fourth.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return Texture2D(0, 0);
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    std::vector<std::uint8_t> pixels(row * static_cast<size_t>(rgba->h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // A surface row may be padded, so pitch can exceed width times 4. Copying row by row drops
        // the padding.
        const auto* source = static_cast<const std::uint8_t*>(rgba->pixels) +
                             static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y);
        std::memcpy(pixels.data() + row * static_cast<size_t>(y), source, row);
    }
    SDL_UnlockSurface(rgba);
    // White everywhere, so that smooth filtering never blends in a dark edge.
    for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    Texture2D image(rgba->w, rgba->h);
    image.Assign(rgba->w, rgba->h, std::move(pixels));
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace platform
