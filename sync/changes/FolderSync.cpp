/*
 * Brings the local cache in line with a Dropbox folder: the remote changes are fetched first, then
 * a worker thread deletes or downloads the files one after another. Downloads are asynchronous, so
 * the worker blocks on a small shared wait object until a callback releases it. The first failure
 * ends the run, and files handled before it stay as they are. The stop flag and the thread list
 * share one lock, so no worker is started once stopping has begun.
 */
#include <condition_variable>
#include <exception>
#include <optional>

#include "sync/cache/CacheDownloads.hpp"
#include "sync/changes/SyncEngine.hpp"
#include "sync/requests/RequestFailure.hpp"

namespace DBXSync {

using Model::DBXError;
using Model::DBXErrorType;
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
        // The predicate covers a Finish that ran before the wait began, as well as spurious
        // wakeups.
        done.wait(lock, [this] { return finished; });
        return error;
    }
};

}  // namespace

void SyncEngine::SyncFolderFromDropbox(std::string folderPath, std::function<void()> onSuccess,
                                       ProgressCallback onProgress, WebErrorCallback onError) {
    FolderGetRemoteChanges(
        std::move(folderPath),
        [self = shared_from_this(), onSuccess, onProgress,
         onError](DropboxRequestResult<FileChanges> result) {
            if (result.error) {
                ReportOutcome(onError, *result.error);
                return;
            }
            // With the test and the insertion under one lock, either Stop finds this worker in the
            // list or this code finds the flag set.
            std::unique_lock lock(self->_workersLock);
            if (self->_stopping) {
                lock.unlock();
                ReportOutcome(onError, CancelledError(DropboxRequestKind::Download));
                return;
            }
            self->_workers.emplace_back([self, changes = std::move(result.data), onSuccess,
                                         onProgress, onError]() mutable {
                self->RunFolderSync(std::move(changes), onSuccess, onProgress, onError);
            });
        },
        false);
}

void SyncEngine::RunFolderSync(FileChanges changes, std::function<void()> onSuccess,
                               ProgressCallback onProgress, WebErrorCallback onError) {
    const double count = static_cast<double>(changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        {
            // Looked at between files only; a worker blocked in Wait goes on when its download's
            // callback runs, not when the flag is set.
            std::lock_guard lock(_workersLock);
            if (_stopping) {
                ReportOutcome(onError, CancelledError(DropboxRequestKind::Download));
                return;
            }
        }
        const Model::DBXFileChange& change = changes[i];
        const std::string path = change.file.path.value_or("/");
        try {
            if (change.changeType == DBXFileChangeType::Deleted) {
                _cache->DeleteFileFromCache(path);
                continue;
            }
            // Each callback owns a share, so the object outlives this iteration if a callback is
            // still held somewhere.
            auto wait = std::make_shared<DownloadWait>();
            ProgressCallback progress;
            if (onProgress) {
                // An unknown total (-1) counts as no progress within this file.
                progress = [onProgress, i, count](double fraction) {
                    // With four changes, the third file (i = 2) at half way reports (2 + 0.5) / 4
                    // = 0.625.
                    onProgress((static_cast<double>(i) + std::max(fraction, 0.0)) / count);
                };
            }
            Cache::DownloadToCache(
                _layer, _cache, path, [wait] { wait->Finish(std::nullopt); }, progress,
                [wait](DBXError error) { wait->Finish(std::move(error)); });
            if (std::optional<DBXError> failure = wait->Wait()) {
                ReportOutcome(onError, std::move(*failure));
                return;
            }
        } catch (const std::exception& e) {
            ReportOutcome(onError, DBXError(e.what(), DBXErrorType::Unknown));
            return;
        }
    }
    ReportOutcome(onSuccess);
}

void SyncEngine::Stop() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(_workersLock);
        _stopping = true;
        // The threads are taken out so that joining happens without the lock, which workers need
        // between files; holding it here would deadlock.
        workers.swap(_workers);
    }
    for (std::thread& worker : workers) {
        // A thread cannot join itself, so a worker that calls Stop is detached; its lambda still
        // holds the engine.
        if (worker.get_id() == std::this_thread::get_id()) {
            worker.detach();
        } else {
            worker.join();
        }
    }
}

}  // namespace DBXSync
