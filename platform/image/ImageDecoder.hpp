#pragma once

#include <cstdint>
#include <span>

#include "platform/render/Texture2D.hpp"

namespace platform {

// Decodes an encoded image (PNG or JPEG) into `texture`, resizing it to the image. Returns
// false and leaves the texture as it was when the bytes are not a decodable image.
bool LoadImageInto(Texture2D& texture, std::span<const std::uint8_t> encoded);

}  // namespace platform
