#include <atomic>
#include <deque>
#include <exception>
#include <optional>

#include "sync/cache/CacheDownloads.hpp"
#include "sync/changes/SyncEngine.hpp"
#include "sync/requests/RequestFailure.hpp"
#include "sync/requests/RequestLane.hpp"

namespace DBXSync {

using Model::DBXError;
using Model::DBXErrorType;
using Model::DBXFileChange;
using Model::DBXFileChangeType;

namespace {

// The outcome of one download of a folder sync, which the worker reads under its lane's lock.
struct DownloadWait {
    DownloadWait(std::shared_ptr<RequestLane> lane, std::size_t index)
        : lane(std::move(lane)), index(index) {}

    void Finish(std::optional<DBXError> failure) {
        error = std::move(failure);
        finished = true;
        lane->Wake();
    }

    const std::shared_ptr<RequestLane> lane;
    // The change's place in the plan, and the download's number in the lane.
    const std::size_t index;
    std::atomic<bool> finished = false;
    // Set before `finished`.
    std::optional<DBXError> error;
};

// Downloads whose copies and records may still be being written while later ones download.
constexpr std::size_t MAX_DOWNLOADS_UNDER_WAY = 16;
// The next file is probed while one downloads only when that one is small: a probe made at the
// start of a long download would be stale by the time its own request goes out.
constexpr std::int64_t PROBE_AHEAD_OF_FILES_UP_TO_BYTES = 1 << 20;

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
    std::optional<DBXError> cancellation;
    std::size_t failures = 0;
    auto fail = [&](const DBXFileChange& change, DBXError error) {
        ReportOutcome(listener.onFileFailed, change, error);
        if (!firstFailure) firstFailure = std::move(error);
        ++failures;
    };
    // The files download one at a time, in plan order, through one lane: each next one is
    // probed while the one before downloads and goes out the moment that one's bytes are in,
    // and a copy and its record are written while the next files download.
    const auto lane = std::make_shared<RequestLane>();
    std::deque<std::shared_ptr<DownloadWait>> underWay;
    // Takes in the outcomes of the oldest downloads, in plan order, until at most `left` are
    // under way and the oldest of those has not ended.
    auto settle = [&](std::size_t left) {
        while (!underWay.empty() && (underWay.size() > left || underWay.front()->finished)) {
            const std::shared_ptr<DownloadWait> oldest = underWay.front();
            underWay.pop_front();
            lane->WaitUntil([&](const RequestLane::State&) { return oldest->finished.load(); });
            if (!oldest->error) continue;
            if (oldest->error->ErrorType() == DBXErrorType::UserCancelled) {
                if (!cancellation) cancellation = std::move(*oldest->error);
            } else {
                fail(changes[oldest->index], std::move(*oldest->error));
            }
        }
    };
    for (std::size_t i = 0; i < changes.size() && !cancellation; ++i) {
        {
            std::lock_guard lock(_workersLock);
            if (_stopping) {
                cancellation = CancelledError(DropboxRequestKind::Download);
                break;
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
            if (!underWay.empty()) {
                // At most one download waits behind the running one, so that each is probed
                // just before its turn.
                const std::shared_ptr<DownloadWait> last = underWay.back();
                const bool probeAhead =
                    changes[last->index].file.filesize <= PROBE_AHEAD_OF_FILES_UP_TO_BYTES;
                lane->WaitUntil([&](const RequestLane::State& state) {
                    if (last->finished) return true;
                    if (!state.Entered(last->index)) return false;
                    return probeAhead ? state.waiting.empty() : !state.running;
                });
            }
            settle(MAX_DOWNLOADS_UNDER_WAY - 1);
            if (cancellation) break;
            auto wait = std::make_shared<DownloadWait>(lane, i);
            ProgressCallback progress;
            if (onProgress) {
                // An unknown total (-1) counts as no progress within this file.
                progress = [onProgress, i, count](double fraction) {
                    onProgress((static_cast<double>(i) + std::max(fraction, 0.0)) / count);
                };
            }
            Cache::DownloadToCache(
                _layer, _cache, path, [wait] { wait->Finish(std::nullopt); }, progress,
                [wait](DBXError error) { wait->Finish(std::move(error)); }, LanePlace{lane, i});
            underWay.push_back(std::move(wait));
        } catch (const std::exception& e) {
            fail(change, DBXError(e.what(), DBXErrorType::LocalFileSystemError));
        }
    }
    settle(0);
    if (cancellation) {
        ReportOutcome(onError, std::move(*cancellation));
        return;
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
