#pragma once

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "platform/render/Texture2D.hpp"

namespace platform {

// The DejaVu fonts through SDL2_ttf, opened once per style and pixel size. Renders lines of
// text as white images whose alpha is the glyphs' coverage, for tinting when drawn. Needs
// no window.
class FontLibrary {
  public:
    struct Metrics {
        int ascent = 0;     // pixels from the top of a line image to the baseline
        int lineSkip = 0;   // pixels from one baseline to the next
        int capHeight = 0;  // height of capitals and digits above the baseline
    };

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // False when the font files are missing; text then draws as nothing.
    bool Available() const { return !regular_.empty() && !bold_.empty(); }
    // One line (no line breaks) at a pixel size of 1 or more; an empty image when the text
    // is empty or cannot be drawn.
    Texture2D RenderLine(const std::string& utf8, int pixelSize, bool bold);
    Metrics MetricsOf(int pixelSize, bool bold);
    // The width in pixels of one line as RenderLine draws it; 0 when it cannot be drawn.
    int LineWidth(const std::string& utf8, int pixelSize, bool bold);

  private:
    TTF_Font* Font(int pixelSize, bool bold);

    bool initialised_ = false;
    std::filesystem::path regular_;
    std::filesystem::path bold_;
    std::map<std::pair<bool, int>, TTF_Font*> fonts_;
};

}  // namespace platform
