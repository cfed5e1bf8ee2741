// Kept apart from the other helpers so that programs which decode no image do not link (and
// load) the image libraries.
#include "platform/render/ImageDecoder.hpp"
#include "sync/util/DropboxSyncUtils.hpp"

namespace DBXSync::Utils {

platform::Texture2D DropboxSyncUtils::LoadImageToTexture2D(std::span<const std::uint8_t> data) {
    platform::Texture2D texture(2, 2);
    platform::LoadImageInto(texture, data);
    return texture;
}

}  // namespace DBXSync::Utils
