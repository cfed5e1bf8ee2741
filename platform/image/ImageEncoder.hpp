#pragma once

#include <filesystem>

#include "platform/render/Texture2D.hpp"

namespace platform {

// Writes the texture as a PNG file; throws std::runtime_error naming the file on failure.
void WritePng(const Texture2D& image, const std::filesystem::path& file);

}  // namespace platform
