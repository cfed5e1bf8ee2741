#pragma once

#include <cstdint>
#include <string>

#include "sync/util/DropboxSyncUtils.hpp"

namespace DBXSync {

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
};

}  // namespace DBXSync
