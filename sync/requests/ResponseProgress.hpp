#pragma once

#include "platform/net/HttpRequest.hpp"
#include "sync/requests/DropboxRequestLayer.hpp"
#include "sync/requests/DropboxSyncLog.hpp"

namespace DBXSync {

// Follows the receiving of an answer: reports received / total whenever the received count
// grows, or -1 while the total is unknown. With `logCounts` each report is logged (debug).
std::function<void(const platform::HttpProgress&)> ResponseProgress(ProgressCallback onProgress,
                                                                    bool logCounts,
                                                                    DropboxSyncLog log = DropboxSyncLog());

// Follows the sending of an upload's body: sent / total, held at 0.99 until every byte is
// sent, so that a caller never sees completion before the store has the whole file.
std::function<void(const platform::HttpProgress&)> UploadProgress(ProgressCallback onProgress,
                                                                  DropboxSyncLog log = DropboxSyncLog());

}  // namespace DBXSync
