/*
 * Keeps a table of watched items with their callbacks and, when asked, checks each item for remote
 * changes and hands what it finds to the callbacks. Subscribing and delivering match entries by
 * item pointer, while unsubscribing matches by normalized path. A check works from a snapshot of
 * the items and looks their callbacks up again when an answer arrives, so callbacks removed in the
 * meantime are not called.
 */
#include <algorithm>

#include "sync/changes/SyncEngine.hpp"
#include "sync/util/DropboxSyncUtils.hpp"

namespace DBXSync {

using Model::DBXError;
using Model::DBXErrorType;
using Model::DBXFile;
using Model::DBXFileChange;
using Model::DBXFileChangeType;
using Model::DBXFolder;
using Model::DBXItem;
using Utils::DropboxSyncUtils;

void SyncEngine::SubscribeToFileChanges(std::string path,
                                        std::function<void(DBXFileChange)> onChange) {
    // The item is new on each call, so its pointer matches no existing entry and a second
    // subscription to the same path gets an entry of its own. The callback handle is also made
    // here and not returned, so the caller can remove it by path only.
    SubscribeToChanges(std::make_shared<DBXFile>(path),
                       std::make_shared<const ChangesCallback>(
                           [onChange = std::move(onChange)](const FileChanges& changes) {
                               if (!changes.empty()) onChange(changes.front());
                           }));
}

void SyncEngine::SubscribeToFolderChanges(std::string path, ChangesCallbackRef onChange) {
    SubscribeToChanges(std::make_shared<DBXFolder>(path), std::move(onChange));
}

void SyncEngine::SubscribeToChanges(std::shared_ptr<DBXItem> item, ChangesCallbackRef onChange) {
    std::lock_guard lock(_subscriptionsLock);
    // Pointers are compared, not paths: callbacks share an entry only when the very same item
    // object is passed again.
    auto entry = std::find_if(OnChangeCallbacksDict.begin(), OnChangeCallbacksDict.end(),
                              [&](const Subscription& s) { return s.key == item; });
    if (entry == OnChangeCallbacksDict.end()) {
        OnChangeCallbacksDict.push_back({std::move(item), {}});
        // push_back may have moved the vector's storage, so the old iterator cannot be used.
        entry = std::prev(OnChangeCallbacksDict.end());
    }
    // Duplicates are kept: a handle added twice to one item is called twice per change.
    entry->callbacks.push_back(std::move(onChange));
}

void SyncEngine::UnsubscribeAllFromChangesOnPath(std::string_view dropboxPath) {
    const std::string path = DropboxSyncUtils::NormalizePath(dropboxPath);
    std::lock_guard lock(_subscriptionsLock);
    // A key without a path is never removed here, since an empty optional does not equal a string.
    std::erase_if(OnChangeCallbacksDict,
                  [&](const Subscription& s) { return s.key->path == path; });
}

void SyncEngine::UnsubscribeFromChangesOnPath(std::string_view dropboxPath,
                                              const ChangesCallbackRef& onChange) {
    const std::string path = DropboxSyncUtils::NormalizePath(dropboxPath);
    std::lock_guard lock(_subscriptionsLock);
    const auto entry = std::find_if(OnChangeCallbacksDict.begin(), OnChangeCallbacksDict.end(),
                                    [&](const Subscription& s) { return s.key->path == path; });
    if (entry == OnChangeCallbacksDict.end()) return;
    // Handles compare by pointer, so an equal function in another handle does not match; at most
    // one occurrence is removed.
    const auto callback = std::find(entry->callbacks.begin(), entry->callbacks.end(), onChange);
    if (callback != entry->callbacks.end()) entry->callbacks.erase(callback);
}

std::size_t SyncEngine::SubscriptionCount() {
    std::lock_guard lock(_subscriptionsLock);
    // Counts entries, not callbacks: one item with three callbacks counts as 1.
    return OnChangeCallbacksDict.size();
}

// Returns a copy, so that callers invoke the callbacks after the lock is released and a callback
// may itself subscribe or unsubscribe without deadlocking. The result is empty once the item's
// entry is gone.
std::vector<ChangesCallbackRef> SyncEngine::CallbacksOf(const std::shared_ptr<DBXItem>& key) {
    std::lock_guard lock(_subscriptionsLock);
    for (const Subscription& subscription : OnChangeCallbacksDict) {
        if (subscription.key == key) return subscription.callbacks;
    }
    return {};
}

void SyncEngine::CheckChangesForSubscribedItems() {
    std::vector<std::shared_ptr<DBXItem>> keys;
    {
        std::lock_guard lock(_subscriptionsLock);
        for (const Subscription& subscription : OnChangeCallbacksDict) {
            keys.push_back(subscription.key);
        }
    }
    if (keys.empty()) return;
    const DropboxSyncLog& log = _layer->Log();
    log.Log("CheckChangesForSubscribedItems (" + std::to_string(keys.size()) + ")");
    for (const auto& key : keys) {
        // An item without a path is checked as the root folder's path.
        const std::string path = key->path.value_or("/");
        if (key->type == Model::DBXItemType::File) {
            // The captured key keeps the item alive until the answer comes, so its address cannot
            // be reused by a newer item and mislead the pointer lookup in CallbacksOf.
            FileGetRemoteChanges(
                path,
                [self = shared_from_this(), key](DBXFileChange change) {
                    if (change.changeType == DBXFileChangeType::None) return;
                    for (const auto& callback : self->CallbacksOf(key)) {
                        // The single change is wrapped in a list because file and folder
                        // subscriptions share one callback type.
                        ReportOutcome(*callback, FileChanges{change});
                    }
                },
                [self = shared_from_this()](DBXError error) {
                    if (error.ErrorType() == DBXErrorType::UserCancelled) {
                        self->_layer->Log().LogWarning("File changes check cancellled by user");
                    } else {
                        self->_layer->Log().LogError("Failed to check file changes: " +
                                                     error.ErrorDescription());
                    }
                },
                true);
        } else {
            FolderGetRemoteChanges(
                path,
                [self = shared_from_this(), key](DropboxRequestResult<FileChanges> result) {
                    const DropboxSyncLog& log = self->_layer->Log();
                    // The folder check has no separate error callback; a failure arrives inside
                    // the result and must be ruled out before the data is used.
                    if (result.error) {
                        if (result.error->ErrorType() == DBXErrorType::UserCancelled) {
                            log.LogWarning("Folder changes check canceled by user");
                        } else {
                            log.LogError("Failed to check folder changes: " +
                                         result.error->ErrorDescription());
                        }
                        return;
                    }
                    if (result.data.empty()) return;
                    for (const auto& callback : self->CallbacksOf(key)) {
                        ReportOutcome(*callback, result.data);
                    }
                },
                true);
        }
    }
}

}  // namespace DBXSync
