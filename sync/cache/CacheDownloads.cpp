#include "sync/cache/CacheDownloads.hpp"

#include <exception>

namespace DBXSync::Cache {

using Model::DBXError;
using Model::DBXErrorType;
using Model::DBXFile;

void DownloadFileBytes(const std::shared_ptr<DropboxRequestLayer>& layer, std::string dropboxPath,
                       std::function<void(DownloadResult)> onResult, ProgressCallback onProgress) {
    layer->MakeDropboxDownloadRequest(
        layer->Endpoints().DOWNLOAD_FILE_ENDPOINT,
        DropboxDownloadFileRequestParams(std::move(dropboxPath)),
        [onResult](DBXFile metadata, Bytes bytes) {
            onResult(DownloadResult(std::move(bytes), std::move(metadata)));
        },
        std::move(onProgress),
        [onResult](DBXError error) { onResult(DownloadResult::Error(std::move(error))); });
}

void DownloadToCache(const std::shared_ptr<DropboxRequestLayer>& layer,
                     const std::shared_ptr<const LocalCache>& cache, std::string dropboxPath,
                     std::function<void()> onSuccess, ProgressCallback onProgress,
                     WebErrorCallback onError, LanePlace lane) {
    layer->Log().Log("DownloadToCache");
    std::filesystem::path copy;
    std::filesystem::path temporary;
    try {
        copy = cache->GetPathInCache(dropboxPath);
        temporary = cache->TemporaryPathBeside(copy);
    } catch (const Utils::BadAccessTokenError&) {
        throw;
    } catch (const std::exception& e) {
        ReportOutcome(onError, DBXError(e.what(), DBXErrorType::LocalFileSystemError));
        return;
    }
    layer->MakeDropboxDownloadRequest(
        layer->Endpoints().DOWNLOAD_FILE_ENDPOINT, DropboxDownloadFileRequestParams(dropboxPath),
        temporary,
        [cache, dropboxPath, copy, temporary, onSuccess, onError](DBXFile metadata) {
            try {
                // Without its old metadata the copy does not count as cached while it is
                // replaced: a crash in between can leave a new copy, never a copy that an old
                // record of the same length vouches for.
                cache->RemoveFileMetadata(dropboxPath);
                // A lost new name leaves a record beside no copy, which is not cached; only a
                // replaced copy must be gone for good before a record may vouch for its place.
                LocalCache::MoveIntoPlace(temporary, copy, platform::FolderFlush::WhenReplacing);
                cache->SaveFileMetadataFor(dropboxPath, metadata);
            } catch (const std::exception& e) {
                ReportOutcome(onError, DBXError(e.what(), DBXErrorType::LocalFileSystemError));
                return;
            }
            ReportOutcome(onSuccess);
        },
        std::move(onProgress), std::move(onError), std::move(lane));
}

}  // namespace DBXSync::Cache
