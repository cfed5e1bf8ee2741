#include <condition_variable>
#include <exception>
#include <optional>

#include "sync/cache/CacheDownloads.hpp"
#include "sync/changes/SyncEngine.hpp"
#include "sync/requests/RequestFailure.hpp"

namespace DBXSync {

using Model::DBXError;
using Model::DBXErrorType;
using Model::DBXFileChange;
using Model::DBXFileChangeType;

namespace {

// The outcome of one download that the folder-sync worker waits for.
struct DownloadWait {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::optional<DBXError> error;

    void Finish(std::optional<DBXError> failure) {
        std::lock_guard lock(mutex);
        finished = true;
        error = std::move(failure);
        done.notify_all();
    }
    std::optional<DBXError> Wait() {
        std::unique_lock lock(mutex);
        done.wait(lock, [this] { return finished; });
        return error;
    }
};

}  // namespace

void SyncEngine::SyncFolderFromDropbox(std::string folderPath, std::function<void()> onSuccess,
                                       ProgressCallback onProgress, WebErrorCallback onError) {
    SyncFolderFromDropbox(std::move(folderPath), {}, std::move(onSuccess), std::move(onProgress),
                          std::move(onError));
}

void SyncEngine::SyncFolderFromDropbox(std::string folderPath, FolderSyncListener listener,
                                       std::function<void()> onSuccess,
                                       ProgressCallback onProgress, WebErrorCallback onError) {
    Operations::GetFolderItems(
        _layer, folderPath,
        [self = shared_from_this(), folderPath, listener, onSuccess, onProgress,
         onError](DropboxRequestResult<ItemList> listing) {
            if (listing.error) {
                ReportOutcome(onError, *listing.error);
                return;
            }
            FileChanges plan;
            try {
                FileChanges uncached;
                plan = self->CompareWithListing(folderPath, listing.data, &uncached);
                plan.insert(plan.end(), uncached.begin(), uncached.end());
            } catch (const std::exception& e) {
                ReportOutcome(onError, DBXError(e.what(), DBXErrorType::LocalFileSystemError));
                return;
            }
            ReportOutcome(listener.onPlan, plan);
            std::unique_lock lock(self->_workersLock);
            if (self->_stopping) {
                lock.unlock();
                ReportOutcome(onError, CancelledError(DropboxRequestKind::Download));
                return;
            }
            self->_workers.emplace_back([self, folderPath, plan = std::move(plan), listener,
                                         onSuccess, onProgress, onError]() mutable {
                self->_cache->RemoveLeftoversBelow(self->_cache->GetPathInCache(folderPath));
                self->RunFolderSync(std::move(plan), listener, onSuccess, onProgress, onError);
            });
        },
        {}, true);
}

void SyncEngine::RunFolderSync(FileChanges changes, const FolderSyncListener& listener,
                               std::function<void()> onSuccess, ProgressCallback onProgress,
                               WebErrorCallback onError) {
    const double count = static_cast<double>(changes.size());
    std::optional<DBXError> firstFailure;
    std::size_t failures = 0;
    auto fail = [&](const DBXFileChange& change, DBXError error) {
        ReportOutcome(listener.onFileFailed, change, error);
        if (!firstFailure) firstFailure = std::move(error);
        ++failures;
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        {
            std::lock_guard lock(_workersLock);
            if (_stopping) {
                ReportOutcome(onError, CancelledError(DropboxRequestKind::Download));
                return;
            }
        }
        const DBXFileChange& change = changes[i];
        const std::string path = change.file.path.value_or("/");
        try {
            if (change.changeType == DBXFileChangeType::Deleted) {
                // Marked, so that the deletion is reported once and a restored file comes back.
                _cache->DeleteFileFromCache(path);
                _cache->SaveFileMetadataFor(path, change.file);
                continue;
            }
            auto wait = std::make_shared<DownloadWait>();
            ProgressCallback progress;
            if (onProgress) {
                // An unknown total (-1) counts as no progress within this file.
                progress = [onProgress, i, count](double fraction) {
                    onProgress((static_cast<double>(i) + std::max(fraction, 0.0)) / count);
                };
            }
            Cache::DownloadToCache(
                _layer, _cache, path, [wait] { wait->Finish(std::nullopt); }, progress,
                [wait](DBXError error) { wait->Finish(std::move(error)); });
            if (std::optional<DBXError> failure = wait->Wait()) {
                if (failure->ErrorType() == DBXErrorType::UserCancelled) {
                    ReportOutcome(onError, std::move(*failure));
                    return;
                }
                fail(change, std::move(*failure));
            }
        } catch (const std::exception& e) {
            fail(change, DBXError(e.what(), DBXErrorType::LocalFileSystemError));
        }
    }
    if (!firstFailure) {
        ReportOutcome(onSuccess);
        return;
    }
    if (failures > 1) {
        firstFailure->SetErrorDescription(std::to_string(failures) + " of " +
                                          std::to_string(changes.size()) +
                                          " files could not be synced; the first: " +
                                          firstFailure->ErrorDescription());
    }
    ReportOutcome(onError, std::move(*firstFailure));
}

void SyncEngine::Stop() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(_workersLock);
        _stopping = true;
        workers.swap(_workers);
    }
    for (std::thread& worker : workers) {
        if (worker.get_id() == std::this_thread::get_id()) {
            worker.detach();
        } else {
            worker.join();
        }
    }
}

}  // namespace DBXSync
