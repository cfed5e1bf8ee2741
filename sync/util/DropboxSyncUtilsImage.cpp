// A library of its own (ringfall_sync_image): the image decoder stands on SDL2_image, which
// programs that decode no image must not link.
#include "platform/image/ImageDecoder.hpp"
#include "sync/util/DropboxSyncUtils.hpp"

namespace DBXSync::Utils {

platform::Texture2D DropboxSyncUtils::LoadImageToTexture2D(std::span<const std::uint8_t> data) {
    platform::Texture2D texture(2, 2);
    platform::LoadImageInto(texture, data);
    return texture;
}

}  // namespace DBXSync::Utils
