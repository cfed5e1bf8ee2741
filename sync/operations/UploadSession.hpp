#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "sync/operations/RemoteOperations.hpp"

namespace DBXSync::Operations {

// How a file too large for one upload call is sent: in an upload session, a chunk at a time.
struct UploadSessionSettings {
    // The most one upload call may carry, as the store's public documentation sets it; larger
    // files go through a session.
    static constexpr std::uint64_t SINGLE_UPLOAD_LIMIT = 150u * 1024 * 1024;
    // A multiple of the store's 4 MiB hash block. A chunk is read from the file as it is sent,
    // so its size costs no memory; it is what a broken-off append sends again, and each chunk
    // costs a request.
    static constexpr std::uint64_t CHUNK_BYTES = 128u * 1024 * 1024;
    static constexpr std::int32_t MAX_ATTEMPTS = 4;

    std::uint64_t chunkBytes = CHUNK_BYTES;
    // Sends of one chunk in a row that may fail (a dropped connection, an offset the store
    // corrects) before the upload gives up.
    std::int32_t maxAttempts = MAX_ATTEMPTS;
};

// Uploads a local file of any size in an upload session, overwriting the store's file: starts
// the session, appends the file's chunks one after another, each read from the file as it is
// sent, then finishes the session at `dropboxPath`. A chunk whose connection broke off is sent
// again; one answered incorrect_offset goes on from the offset the store reports, which holds
// every byte the store has. A finish that broke off is not sent again: the store may have stored
// the file and ended the session, which a second finish could not tell from a failure.
// Main thread, except that a missing or unreadable local file is reported at once on the
// caller's thread, as UploadFile does. Progress counts the bytes the store has taken, held at
// 0.99 until the finish is answered.
void UploadFileInSession(const Layer& layer, std::string dropboxPath,
                         const std::filesystem::path& localFilePath,
                         const UploadSessionSettings& settings,
                         ResultCallback<std::shared_ptr<Model::DBXFile>> onResult,
                         ProgressCallback onProgress = {});

}  // namespace DBXSync::Operations
