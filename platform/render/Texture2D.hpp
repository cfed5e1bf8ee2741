#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// A texture's pixels on the CPU side: RGBA8, rows top to bottom. Needs no window or GL
// context; the renderer uploads it when it draws.
class Texture2D {
  public:
    // A transparent black texture of the given size.
    Texture2D(int width, int height);

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
    // Grows with every Assign, so that the renderer knows when to upload again.
    std::uint64_t Revision() const { return _revision; }

    // Replaces size and pixels; `pixels` holds width * height * 4 bytes. Returns the pixels it
    // held, for a caller that fills the same buffers again and again.
    std::vector<std::uint8_t> Assign(int width, int height, std::vector<std::uint8_t> pixels);

  private:
    int _width;
    int _height;
    std::vector<std::uint8_t> _pixels;
    std::uint64_t _revision = 0;
};

}  // namespace platform
