/*
 * Judges a local file by decoding it to its end without sound and returning a VideoError's text.
 */
#include "platform/video/VideoCheck.hpp"

#include <variant>

#include "platform/video/VideoDecoder.hpp"

namespace platform {

std::optional<std::string> VideoFault(const std::string& path) {
    try {
        VideoDecoder decoder(path, /*withAudio=*/false);
        bool anyPicture = false;
        for (VideoDecoder::Item item = decoder.Next();
             !std::holds_alternative<std::monostate>(item); item = decoder.Next()) {
            anyPicture = anyPicture || std::holds_alternative<VideoFrame>(item);
        }
        // A stream that announces no frame count can end without an error and without a picture.
        if (!anyPicture) return "no picture decodes";
        return std::nullopt;
    } catch (const VideoError& error) {
        return error.what();
    }
}

}  // namespace platform
