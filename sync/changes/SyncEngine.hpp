#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sync/cache/LocalCache.hpp"
#include "sync/model/DBXFileChange.hpp"
#include "sync/model/DBXItem.hpp"
#include "sync/model/DropboxRequestResult.hpp"
#include "sync/operations/RemoteOperations.hpp"

namespace DBXSync {

using FileChanges = std::vector<Model::DBXFileChange>;
using ChangesCallback = std::function<void(const FileChanges&)>;
// What a folder sync tells besides its outcome: the work it is about to do, taken from its
// one listing, and each file that could not be brought in (the others still come).
struct FolderSyncListener {
    std::function<void(const FileChanges& plan)> onPlan;
    std::function<void(const Model::DBXFileChange& change, const Model::DBXError& error)>
        onFileFailed;
};
// A subscribed callback is named by this handle, which is what unsubscribing compares.
using ChangesCallbackRef = std::shared_ptr<const ChangesCallback>;

// The cache-backed half of the client, shared with its background work like the request layer:
// change detection, subscriptions, folder sync and the retrievals that rest on them. Results
// arrive on the threads the methods name; the component forwards to it.
class SyncEngine : public std::enable_shared_from_this<SyncEngine> {
  public:
    // Runs an action once, at the next recovery of the connection.
    using RecoverOnce = std::function<void(std::function<void()>)>;

    SyncEngine(std::shared_ptr<DropboxRequestLayer> layer,
               std::shared_ptr<const Cache::LocalCache> cache, RecoverOnce recoverOnce);
    SyncEngine(const SyncEngine&) = delete;
    SyncEngine& operator=(const SyncEngine&) = delete;

    const Cache::LocalCache& LocalCache() const { return *_cache; }

    // Change detection. The file check calls back on the delivering thread, the folder check
    // on the main thread.
    void FileGetRemoteChanges(std::string dropboxFilePath,
                              std::function<void(Model::DBXFileChange)> onResult,
                              WebErrorCallback onError, bool saveChangesInfoLocally = false);
    void FolderGetRemoteChanges(std::string dropboxFolderPath,
                                std::function<void(DropboxRequestResult<FileChanges>)> onResult,
                                bool saveChangesInfoLocally = false);
    void UpdateFileFromRemote(std::string dropboxPath, std::function<void()> onSuccess,
                              ProgressCallback onProgress, WebErrorCallback onError);
    // Downloads the changed files one at a time, in plan order, from a worker thread of the
    // engine's; the next file is probed while a small one downloads, and copies are written
    // while the next files download. A file that fails does not stop the others; onError then
    // gets the first failure, once every file has ended.
    void SyncFolderFromDropbox(std::string dropboxFolderPath, std::function<void()> onSuccess,
                               ProgressCallback onProgress, WebErrorCallback onError);
    void SyncFolderFromDropbox(std::string dropboxFolderPath, FolderSyncListener listener,
                               std::function<void()> onSuccess, ProgressCallback onProgress,
                               WebErrorCallback onError);

    // Subscriptions: one table entry per call, examined at every check.
    void SubscribeToFileChanges(std::string dropboxFilePath,
                                std::function<void(Model::DBXFileChange)> onChange);
    void SubscribeToFolderChanges(std::string dropboxFolderPath, ChangesCallbackRef onChange);
    void SubscribeToChanges(std::shared_ptr<Model::DBXItem> item, ChangesCallbackRef onChange);
    void UnsubscribeAllFromChangesOnPath(std::string_view dropboxPath);
    void UnsubscribeFromChangesOnPath(std::string_view dropboxPath,
                                      const ChangesCallbackRef& onChange);
    std::size_t SubscriptionCount();
    void CheckChangesForSubscribedItems();

    // Retrieval. Every answer but the bad-path error reaches onResult on the main thread.
    void GetFileAsBytes(std::string dropboxPath, ResultCallback<Bytes> onResult,
                        ProgressCallback onProgress = {}, bool useCachedFirst = false,
                        bool useCachedIfOffline = true, bool receiveUpdates = false);
    void GetFileAsLocalCachedPath(std::string dropboxPath, ResultCallback<std::string> onResult,
                                  ProgressCallback onProgress = {}, bool useCachedFirst = false,
                                  bool useCachedIfOffline = true, bool receiveUpdates = false);

    // Ends the folder-sync workers and waits for them; called after the layer's CancelAll.
    void Stop();

  private:
    struct Subscription {
        std::shared_ptr<Model::DBXItem> key;
        std::vector<ChangesCallbackRef> callbacks;
    };

    std::vector<ChangesCallbackRef> CallbacksOf(const std::shared_ptr<Model::DBXItem>& key);
    // The retrieval flow for an answer of type T: the copy's bytes, or its path.
    template <class T>
    void Retrieve(std::string path, ResultCallback<T> onResult, ProgressCallback onProgress,
                  bool useCachedFirst, bool useCachedIfOffline, bool receiveUpdates);
    template <class T>
    void ReturnCachedResult(const std::string& path, const ResultCallback<T>& onResult);
    template <class T>
    void SubscribeToUpdates(const std::string& path, const ResultCallback<T>& onResult,
                            const ProgressCallback& onProgress);
    template <class T>
    void RetrieveOnline(const std::string& path, const ResultCallback<T>& onResult,
                        const ProgressCallback& onProgress, bool receiveUpdates);
    // The changes a folder check finds in `listing`, against the records below the folder.
    // With `uncached`, a folder sync's further work goes there too: every listed file that is
    // not cached although its record is current, and the copy of every deletion a check has
    // recorded.
    FileChanges CompareWithListing(const std::string& folderPath, const ItemList& listing,
                                   FileChanges* uncached = nullptr) const;
    // Saves what a check saw of `path`, so that each change is reported once; `copyHash` is
    // the cached copy's hash when the check computed it.
    void SaveChange(std::string_view path, const Model::DBXFile& seen,
                    const std::optional<std::string>& copyHash = std::nullopt) const;
    void RunFolderSync(FileChanges changes, const FolderSyncListener& listener,
                       std::function<void()> onSuccess, ProgressCallback onProgress,
                       WebErrorCallback onError);
    ProgressCallback OnMainThread(ProgressCallback onProgress);

    const std::shared_ptr<DropboxRequestLayer> _layer;
    const std::shared_ptr<const Cache::LocalCache> _cache;
    const RecoverOnce _recoverOnce;

    std::mutex _subscriptionsLock;
    std::vector<Subscription> OnChangeCallbacksDict;

    std::mutex _workersLock;
    std::vector<std::thread> _workers;
    bool _stopping = false;
};

}  // namespace DBXSync
