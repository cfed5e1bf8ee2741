#pragma once

#include <cstdint>
#include <string>

#include "sync/util/DropboxSyncUtils.hpp"

namespace DBXSync {

// What ends the work of a store that would keep it going for ever: far above any real folder,
// and below any transfer that still gets somewhere. Tests set small ones.
struct DropboxSyncBounds {
    static constexpr std::int64_t MAX_LISTING_PAGES = 100000;
    static constexpr std::int64_t MAX_LISTING_ENTRIES = 10000000;
    static constexpr std::uint64_t MIN_TRANSFER_BYTES_PER_SECOND = 256;
    static constexpr std::int32_t TRANSFER_RATE_WINDOW_MS = 60000;

    // A listing that still has more after this many pages, or has gathered more entries than
    // this, ends with a ParsingError.
    std::int64_t maxListingPages = MAX_LISTING_PAGES;
    std::int64_t maxListingEntries = MAX_LISTING_ENTRIES;
    // While a body moves, a request must move this many bytes a second on average over each
    // window, or it ends like a time-out.
    std::uint64_t minTransferBytesPerSecond = MIN_TRANSFER_BYTES_PER_SECOND;
    std::int32_t transferRateWindowMs = TRANSFER_RATE_WINDOW_MS;
};

// Where the client sends its requests. The defaults are the store's public hosts; tests and
// the command line point them at a local store.
struct DropboxSyncSettings {
    // Host of the calls with JSON bodies, scheme included, e.g. "https://api.dropboxapi.com".
    std::string apiUrl = "https://api.dropboxapi.com";
    // Host of uploads and downloads.
    std::string contentUrl = "https://content.dropboxapi.com";
    // PEM file of the certificate authorities to trust instead of the system's; empty for the
    // system's. Validation itself is always on.
    std::string caFile;
    // The page whose opening tells that the device is online.
    std::string probeUrl{Utils::DropboxSyncUtils::DEFAULT_ONLINE_PROBE_URL};
    // Any HTTP answer of the probe page counts as online: for a probe of the API host itself,
    // which answers a plain GET with an error status.
    bool probeOpensOnAnyAnswer = false;
    // How long a request may wait for the answer's headers, and then go without progress.
    std::int32_t requestTimeoutMs = 15000;
    // How many times a call answered 429 or 503 is sent again, after the wait its Retry-After
    // asks for (capped), or a growing wait with jitter when it names none. Off by default.
    std::int32_t maxRetries = 0;
    DropboxSyncBounds bounds;
};

// The full URL of every endpoint the client calls, made from the two hosts.
struct DropboxEndpoints {
    explicit DropboxEndpoints(const DropboxSyncSettings& settings);

    std::string MOVE_ENDPOINT;
    std::string DELETE_ENDPOINT;
    std::string LIST_FOLDER_ENDPOINT;
    std::string LIST_FOLDER_CONTINUE_ENDPOINT;
    std::string CREATE_FOLDER_ENDPOINT;
    std::string METADATA_ENDPOINT;
    std::string DOWNLOAD_FILE_ENDPOINT;
    std::string UPLOAD_FILE_ENDPOINT;
    // A file sent in pieces, for files larger than one upload call may carry.
    std::string UPLOAD_SESSION_START_ENDPOINT;
    std::string UPLOAD_SESSION_APPEND_ENDPOINT;
    std::string UPLOAD_SESSION_FINISH_ENDPOINT;
};

}  // namespace DBXSync
