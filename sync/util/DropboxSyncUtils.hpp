#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Texture2D.hpp"

namespace platform {
class BlockingGetCancel;
}

namespace DBXSync::Utils {

// Raised by ValidateAccessToken for a token that cannot be valid.
class BadAccessTokenError : public std::runtime_error {
  public:
    BadAccessTokenError();
};

// Stateless path, token, text, image and online-probe helpers of the sync client. Safe to
// call from any thread.
class DropboxSyncUtils {
  public:
    DropboxSyncUtils() = delete;

    static constexpr int ONLINE_PROBE_TIMEOUT_MS = 15000;
    static constexpr std::size_t MIN_ACCESS_TOKEN_LENGTH = 20;
    static constexpr std::string_view DEFAULT_ONLINE_PROBE_URL =
        "http://connectivitycheck.gstatic.com/generate_204";

    // Trimmed, split at "/" without empty pieces, joined with "/" behind a leading "/", and
    // lower-cased. Only slashes or blanks give "/".
    static std::string NormalizePath(std::string_view strPath);
    // The normalized folder paths leading to `dropboxPath`, the path itself included unless
    // its last component has a file extension.
    static std::vector<std::string> GetPathFolders(std::string_view dropboxPath);

    // Throws BadAccessTokenError when IsBadAccessToken(accessToken).
    static void ValidateAccessToken(std::string_view accessToken);
    // Blank after trimming, or shorter than 20 characters before trimming. An absent token is
    // the empty text here.
    static bool IsBadAccessToken(std::string_view accessToken);
    // Bad when empty, or (logging an error) when it does not start with "/".
    static bool IsBadDropboxPath(std::string_view dropboxPath);
    // Whether `candidatePath` is `folderPath` plus "/" and one non-empty name (both normalized).
    static bool IsPathImmediateChildOfFolder(std::string_view folderPath,
                                             std::string_view candidatePath);

    // A 2 by 2 texture into which the image (PNG or JPEG) is decoded, resizing it. Bytes that
    // are no decodable image leave it 2 by 2. In ringfall_sync_image.
    static platform::Texture2D LoadImageToTexture2D(std::span<const std::uint8_t> data);
    // Decodes text after a byte-order mark (UTF-8, UTF-16 or UTF-32 of either order), or as
    // UTF-8 without one, into UTF-8; invalid sequences become U+FFFD.
    static std::string GetAutoDetectedEncodingStringFromBytes(std::span<const std::uint8_t> bytes);

    // Opens the probe page over HTTP(S) within ONLINE_PROBE_TIMEOUT_MS; any failure is offline.
    // The CA file, when given, is trusted for a page served with a private authority. Each
    // client probes asynchronously through its own OnlineProbe.
    static bool IsOnline(const std::string& probeUrl, const std::string& caFile = "",
                         platform::BlockingGetCancel* cancel = nullptr);

    // The store's content hash of a local file (64 lower-case hexadecimal digits). Throws
    // std::runtime_error when the file cannot be opened or read.
    static std::string GetDropboxContentHashForFile(const std::filesystem::path& filePath);
};

}  // namespace DBXSync::Utils
