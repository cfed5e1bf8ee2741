/*
 * Decides whether cached files differ from the store and brings a single file up to date. A check
 * weighs the store's answer against the cache record, for one path or for a whole folder against
 * its listing, and classes the difference as added, modified, deleted or none. When asked to save,
 * it writes what it learnt into the record before it reports. Updating a file builds on such a
 * saving check and then downloads, removes the copy or leaves things alone, depending on the
 * change and on what the cache holds.
 */
#include <exception>
#include <set>

#include "sync/cache/CacheDownloads.hpp"
#include "sync/changes/SyncEngine.hpp"
#include "sync/util/DropboxSyncUtils.hpp"

namespace DBXSync {

namespace fs = std::filesystem;
using Model::DBXError;
using Model::DBXErrorType;
using Model::DBXFile;
using Model::DBXFileChange;
using Model::DBXFileChangeType;

// The engine must be owned by a std::shared_ptr before a check starts: the callbacks hold it
// through shared_from_this, which throws std::bad_weak_ptr otherwise.
SyncEngine::SyncEngine(std::shared_ptr<DropboxRequestLayer> layer,
                       std::shared_ptr<const Cache::LocalCache> cache, RecoverOnce recoverOnce)
    : _layer(std::move(layer)), _cache(std::move(cache)), _recoverOnce(std::move(recoverOnce)) {}

void SyncEngine::FileGetRemoteChanges(std::string path,
                                      std::function<void(DBXFileChange)> onResult,
                                      WebErrorCallback onError, bool saveChangesInfoLocally) {
    // Copy and record are looked up before the request leaves, so the answer is weighed against
    // what the cache held at that moment.
    const fs::path copy = _cache->GetPathInCache(path);
    std::error_code missing;
    const bool copyExists = fs::is_regular_file(copy, missing);
    std::optional<Cache::LocalRecord> local = _cache->GetLocalRecord(path);
    const DropboxSyncLog& log = _layer->Log();
    Operations::GetFileMetadata(
        _layer, path,
        [self = shared_from_this(), path, copy, copyExists, local, onResult, onError,
         saveChangesInfoLocally, &log](DropboxRequestResult<std::shared_ptr<DBXFile>> remote) {
            std::optional<DBXFileChange> change;
            std::optional<std::string> copyHash;
            if (remote.error) {
                log.Log("Failed to get remote metadata for file " + path);
                // Only the not-found answer says something about the file itself. After any other
                // error its state is unknown, so no change is derived and the record stays
                // untouched.
                if (remote.error->ErrorType() != DBXErrorType::RemotePathNotFound) {
                    ReportOutcome(onError, *remote.error);
                    return;
                }
                log.Log("file not found - file was deleted or moved");
                // Without a record there is nothing that could have been deleted, so the caller
                // gets the not-found error. With one, the change is Deleted until a saved record
                // says deletedOnRemote, and None from then on.
                if (!local) {
                    ReportOutcome(onError, *remote.error);
                    return;
                }
                change = local->file.deletedOnRemote
                             ? DBXFileChange(local->file, DBXFileChangeType::None)
                             : DBXFileChange(DBXFile::DeletedOnRemote(path),
                                             DBXFileChangeType::Deleted);
            } else {
                log.Log("Got remote metadata for file " + path);
                const DBXFile& metadata = *remote.data;
                // A record of a deletion counts like no record: a file that reappears at its path
                // is Added, not Modified.
                if (!local || local->file.deletedOnRemote) {
                    log.Log("local metadata file doesnt exist - consider as new file added");
                    change = DBXFileChange(metadata, DBXFileChangeType::Added);
                } else if (local->remoteContentHash &&
                           local->remoteContentHash == metadata.contentHash) {
                    // Reported when it was first seen; the copy still waits for its download.
                    change = DBXFileChange(metadata, DBXFileChangeType::None);
                } else {
                    log.Log("local metadata file exists and we knew this file existed on remote");
                    log.Log("check if remote content has changed");
                    // The bytes on disk outrank the record: an existing copy is hashed, so one
                    // altered locally gives Modified even if its record matches the store. Without
                    // a copy the recorded hash is used. Example: the record describes A, a check
                    // has seen B, and the store is back at A. The branch above does not match, an
                    // unaltered copy hashes to A, and the result is None.
                    std::optional<std::string> localHash = local->file.contentHash;
                    try {
                        if (copyExists) {
                            copyHash = Utils::DropboxSyncUtils::GetDropboxContentHashForFile(copy);
                            localHash = copyHash;
                        }
                    } catch (const std::exception& e) {
                        ReportOutcome(onError,
                                      DBXError(e.what(), DBXErrorType::LocalFileSystemError));
                        return;
                    }
                    // Both sides are optionals: two absent hashes compare equal, and an absent one
                    // differs from a present one.
                    if (localHash != metadata.contentHash) {
                        log.Log("remote content hash has changed - file was modified");
                        change = DBXFileChange(metadata, DBXFileChangeType::Modified);
                    } else {
                        log.Log("remote content did not change");
                        change = DBXFileChange(metadata, DBXFileChangeType::None);
                    }
                }
            }
            if (saveChangesInfoLocally) {
                try {
                    // Saving comes before the report because UpdateFileFromRemote reads the record
                    // again in its result callback. If saving throws, onError is called in place
                    // of onResult, not in addition to it.
                    self->SaveChange(path, change->file, copyHash);
                } catch (const std::exception& e) {
                    ReportOutcome(onError, DBXError(e.what(), DBXErrorType::LocalFileSystemError));
                    return;
                }
            }
            ReportOutcome(onResult, std::move(*change));
        });
}

// Success means that the cache agrees with the store, which includes a file that is gone from
// both. A caller that needs the copy must therefore still look for it.
void SyncEngine::UpdateFileFromRemote(std::string path, std::function<void()> onSuccess,
                                      ProgressCallback onProgress, WebErrorCallback onError) {
    _layer->Log().Log("UpdateFileFromRemote");
    FileGetRemoteChanges(
        path,
        [self = shared_from_this(), path, onSuccess, onProgress, onError](DBXFileChange change) {
            const DropboxSyncLog& log = self->_layer->Log();
            log.Log("FileGetRemoteChanges:onResult");
            const Cache::LocalCache& cache = *self->_cache;
            switch (change.changeType) {
                case DBXFileChangeType::Added:
                case DBXFileChangeType::Modified:
                    log.Log("File was created or modified - download new version");
                    Cache::DownloadToCache(self->_layer, self->_cache, path, onSuccess, onProgress,
                                           onError);
                    return;
                case DBXFileChangeType::Deleted:
                    log.Log("File was deleted on remote - delete locally from cache");
                    // Only the copy is removed. The check has already written a record of the
                    // deletion, and that record makes the next check return None.
                    cache.DeleteFileFromCache(path);
                    ReportOutcome(onSuccess);
                    return;
                case DBXFileChangeType::None:
                    break;
            }
            log.Log("No changes on remote");
            // None means that nothing new was learnt, not that the copy is usable. If an earlier
            // saving check recorded B while the copy still holds A, a store that still has B gives
            // None, IsFileCached is false, and the download happens below.
            const std::optional<DBXFile> local = cache.GetLocalMetadataForFile(path);
            if (local && local->deletedOnRemote) {
                cache.DeleteFileFromCache(path);
                log.Log("no changes, file is deleted locally and on remote - synced");
                ReportOutcome(onSuccess);
            } else if (cache.IsFileCached(path)) {
                ReportOutcome(onSuccess);
            } else {
                Cache::DownloadToCache(self->_layer, self->_cache, path, onSuccess, onProgress,
                                       onError);
            }
        },
        onError, true);
}

// Works in two passes: the listing yields added and modified files, then records on disk that the
// listing lacks yield deletions. No copy is hashed here, unlike in the check of a single file.
// `uncached`, when given, receives the files whose change is already recorded but not yet carried
// out on the copy, or whose copy is missing.
FileChanges SyncEngine::CompareWithListing(const std::string& folderPath,
                                           const ItemList& listing, FileChanges* uncached) const {
    const Cache::LocalCache& cache = *_cache;
    FileChanges changes;
    std::set<std::string> listed;
    auto copyExists = [&](const std::string& path) {
        std::error_code error;
        return fs::is_regular_file(cache.GetPathInCache(path), error);
    };
    for (const auto& item : listing) {
        const auto file = std::dynamic_pointer_cast<DBXFile>(item);
        if (!file || !file->path) continue;
        listed.insert(*file->path);
        const std::optional<Cache::LocalRecord> local = cache.GetLocalRecord(*file->path);
        if (!local || local->file.deletedOnRemote) {
            changes.emplace_back(*file, DBXFileChangeType::Added);
        } else if (local->LastSeenContentHash() != file->contentHash) {
            // The comparison is with the content last seen, not with the copy's. With a copy of A
            // and B recorded as seen, a listing with B adds nothing to `changes`, while one with C
            // gives Modified.
            changes.emplace_back(*file, DBXFileChangeType::Modified);
        } else if (uncached &&
                   !Cache::LocalCache::RecordVouchesFor(local, cache.GetPathInCache(*file->path))) {
            // The record is up to date, but the copy is missing or outdated.
            uncached->emplace_back(*file, copyExists(*file->path) ? DBXFileChangeType::Modified
                                                                  : DBXFileChangeType::Added);
        }
    }
    std::error_code error;
    const fs::path folder = cache.GetPathInCache(folderPath);
    if (!fs::is_directory(folder, error)) return changes;
    // The error code forms keep the walk from throwing; a failure to advance ends it with the
    // deletions found so far.
    for (auto entry = fs::recursive_directory_iterator(folder, error);
         !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        if (!entry->is_regular_file(error) ||
            entry->path().extension() != Cache::LocalCache::METADATA_EXTENSION) {
            continue;
        }
        const std::optional<DBXFile> local = Cache::LocalCache::ParseLocalMetadata(entry->path());
        if (!local || !local->path || listed.count(*local->path) != 0) continue;
        // A deletion enters `changes` only while the record still describes a live file, so once
        // saved it is not reported again.
        if (!local->deletedOnRemote) {
            changes.emplace_back(DBXFile::DeletedOnRemote(*local->path), DBXFileChangeType::Deleted);
        } else if (uncached && copyExists(*local->path)) {
            // A deletion a check has recorded may still have its copy.
            uncached->emplace_back(*local, DBXFileChangeType::Deleted);
        }
    }
    return changes;
}

// A deletion replaces the record outright. For a live file that would be wrong: a record with the
// store's new hash would vouch for a copy that still holds the old bytes, so RecordRemoteState
// settles what is kept.
void SyncEngine::SaveChange(std::string_view path, const DBXFile& seen,
                            const std::optional<std::string>& copyHash) const {
    if (seen.deletedOnRemote) {
        _cache->SaveFileMetadataFor(path, seen);
    } else {
        _cache->RecordRemoteState(path, seen, copyHash);
    }
}

void SyncEngine::FolderGetRemoteChanges(
    std::string folderPath, std::function<void(DropboxRequestResult<FileChanges>)> onResult,
    bool saveChangesInfoLocally) {
    using Result = DropboxRequestResult<FileChanges>;
    Operations::GetFolderItems(
        _layer, folderPath,
        [self = shared_from_this(), folderPath, onResult,
         saveChangesInfoLocally](DropboxRequestResult<ItemList> listing) {
            if (listing.error) {
                ReportOutcome(onResult, Result::Error(*listing.error));
                return;
            }
            FileChanges changes = self->CompareWithListing(folderPath, listing.data);
            if (saveChangesInfoLocally) {
                try {
                    for (const DBXFileChange& change : changes) {
                        // The changes are saved before the answer goes out, and a throw turns the
                        // whole answer into an error. No copy hash is passed, since the comparison
                        // computes none.
                        self->SaveChange(change.file.path.value_or("/"), change.file);
                    }
                } catch (const std::exception& e) {
                    ReportOutcome(onResult,
                                  Result::Error(DBXError(e.what(), DBXErrorType::LocalFileSystemError)));
                    return;
                }
            }
            ReportOutcome(onResult, Result(std::move(changes)));
        },
        {}, true);
}

}  // namespace DBXSync
