#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sync/cache/LocalCache.hpp"
#include "sync/model/DropboxRequestResult.hpp"
#include "sync/requests/DropboxRequestLayer.hpp"

namespace DBXSync::Cache {

using DownloadResult = DropboxFileDownloadRequestResult<Bytes>;

// One download into memory, without the cache; on the delivering thread.
void DownloadFileBytes(const std::shared_ptr<DropboxRequestLayer>& layer, std::string dropboxPath,
                       std::function<void(DownloadResult)> onResult, ProgressCallback onProgress);

// Downloads straight into the cache: the bytes go to a temporary file beside the copy as they
// arrive, which replaces the copy once it is complete and matches its metadata; then the
// metadata file is written. On the delivering thread. In a lane, the download waits for the
// one before it (see MakeDropboxDownloadRequest).
void DownloadToCache(const std::shared_ptr<DropboxRequestLayer>& layer,
                     const std::shared_ptr<const LocalCache>& cache, std::string dropboxPath,
                     std::function<void()> onSuccess, ProgressCallback onProgress,
                     WebErrorCallback onError, LanePlace lane = {});

}  // namespace DBXSync::Cache
