/*
 * Answers a request for a file with its bytes or with the path of its cached copy. A retrieval
 * takes the copy at once if the caller prefers that, and otherwise asks the probe whether the
 * store can be reached: online it updates the cache and then answers from the copy, offline it
 * falls back on a valid copy, a later retry or an error. Both kinds of answer share this flow as
 * templates and differ only in how the copy is read. A caller that wants updates is also
 * subscribed, and each update it triggers answers through the same callback.
 */
#include <atomic>
#include <exception>
#include <fstream>
#include <iterator>

#include "platform/core/Log.hpp"
#include "sync/changes/SyncEngine.hpp"
#include "sync/requests/RequestFailure.hpp"
#include "sync/util/DropboxSyncUtils.hpp"

namespace DBXSync {

namespace fs = std::filesystem;
using Model::DBXError;
using Model::DBXErrorType;
using Model::DBXFileChange;

namespace {

// A retrieval's answer from the copy: its bytes, or only its path, for which nothing is read.
template <class T>
std::optional<T> ReadCopy(const fs::path& copy);

// An empty file gives an empty Bytes, which is still an answer; only a copy that cannot be opened
// gives none, and ReturnCachedResult turns that into an error.
template <>
std::optional<Bytes> ReadCopy<Bytes>(const fs::path& copy) {
    std::ifstream in(copy, std::ios::binary);
    if (!in) return std::nullopt;
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

template <>
std::optional<std::string> ReadCopy<std::string>(const fs::path& copy) {
    std::error_code error;
    if (!fs::is_regular_file(copy, error)) return std::nullopt;
    return copy.string();
}

}  // namespace

ProgressCallback SyncEngine::OnMainThread(ProgressCallback onProgress) {
    return Operations::OnMainThread(_layer, std::move(onProgress));
}

// A missing copy is an expected case here: UpdateFileFromRemote also succeeds when the file was
// deleted on the remote and its copy removed. The caller then gets RemotePathNotFound instead of a
// value.
template <class T>
void SyncEngine::ReturnCachedResult(const std::string& path, const ResultCallback<T>& onResult) {
    using Result = DropboxRequestResult<T>;
    std::optional<T> answer = ReadCopy<T>(_cache->GetPathInCache(path));
    if (!answer) {
        _layer->Log().Log("cache doesnt have file");
        Operations::DeliverOnMainThread(
            _layer, onResult,
            Result::Error(DBXError("File " + path + " is removed on remote",
                                   DBXErrorType::RemotePathNotFound)));
        return;
    }
    Operations::DeliverOnMainThread(_layer, onResult, Result(std::move(*answer)));
}

template <class T>
void SyncEngine::SubscribeToUpdates(const std::string& path, const ResultCallback<T>& onResult,
                                    const ProgressCallback& onProgress) {
    using Result = DropboxRequestResult<T>;
    // The subscription holds the engine weakly, so it does not keep it alive. Once an update
    // starts, its callbacks hold it strongly until they are done.
    std::weak_ptr<SyncEngine> weak = weak_from_this();
    // A check that comes round while this retrieval's update is still downloading still sees
    // the old record; it would fetch the same change again and answer it twice.
    auto updating = std::make_shared<std::atomic<bool>>(false);
    SubscribeToFileChanges(path, [weak, path, onResult, onProgress, updating](DBXFileChange) {
        const auto self = weak.lock();
        // exchange returns the former value: the first notification gets false and goes on, and
        // one that arrives during the update gets true and is dropped. The change itself is
        // ignored, since UpdateFileFromRemote makes its own check.
        if (!self || updating->exchange(true)) return;
        self->UpdateFileFromRemote(
            path,
            [self, path, onResult, updating] {
                // The flag is cleared on success and on failure alike; left set, it would make
                // this subscription drop every later change. It is cleared before the answer, so a
                // notification that follows the answer is accepted.
                updating->store(false);
                self->ReturnCachedResult(path, onResult);
            },
            self->OnMainThread(onProgress), [self, onResult, updating](DBXError error) {
                updating->store(false);
                Operations::DeliverOnMainThread(self->_layer, onResult,
                                                Result::Error(std::move(error)));
            });
    });
}

template <class T>
void SyncEngine::RetrieveOnline(const std::string& path, const ResultCallback<T>& onResult,
                                const ProgressCallback& onProgress, bool receiveUpdates) {
    using Result = DropboxRequestResult<T>;
    UpdateFileFromRemote(
        path,
        [self = shared_from_this(), path, onResult, onProgress, receiveUpdates] {
            self->_layer->Log().Log("GetFile: state of dropbox file is " + path + " is synced now");
            self->ReturnCachedResult(path, onResult);
            // Subscribing waits until the update has ended, so that its new record is in place
            // before this subscription's checks begin. A failed update subscribes as well, which
            // lets a later change still reach the caller.
            if (receiveUpdates) self->SubscribeToUpdates(path, onResult, onProgress);
        },
        OnMainThread(onProgress),
        [self = shared_from_this(), path, onResult, onProgress, receiveUpdates](DBXError error) {
            Operations::DeliverOnMainThread(self->_layer, onResult, Result::Error(std::move(error)));
            if (receiveUpdates) self->SubscribeToUpdates(path, onResult, onProgress);
        });
}

template <class T>
void SyncEngine::Retrieve(std::string path, ResultCallback<T> onResult, ProgressCallback onProgress,
                          bool useCachedFirst, bool useCachedIfOffline, bool receiveUpdates) {
    using Result = DropboxRequestResult<T>;
    if (Utils::DropboxSyncUtils::IsBadDropboxPath(path)) {
        ReportOutcome(onResult, Result::Error(DBXError("Cant get file: bad path " + path,
                                                       DBXErrorType::BadRequest)));
        return;
    }
    // This answer is given without asking the store, so the content may be older than the store's;
    // only a subscription brings newer content afterwards.
    if (useCachedFirst && _cache->IsFileCached(path)) {
        _layer->Log().Log("GetFile: using cached version");
        ReturnCachedResult(path, onResult);
        if (receiveUpdates) SubscribeToUpdates(path, onResult, onProgress);
        return;
    }
    _layer->Probe().IsOnlineAsync([self = shared_from_this(), path, onResult, onProgress,
                                   useCachedIfOffline, receiveUpdates](bool online) {
        const DropboxSyncLog& log = self->_layer->Log();
        try {
            // The probe answers asynchronously, so a cancellation may have come in since the call.
            // It is tested before any download starts or any copy is handed out.
            if (self->_layer->Cancelled()) {
                Operations::DeliverOnMainThread(
                    self->_layer, onResult,
                    Result::Error(CancelledError(DropboxRequestKind::Download)));
                return;
            }
            if (online) {
                log.Log("GetFile: internet available");
                self->RetrieveOnline(path, onResult, onProgress, receiveUpdates);
                return;
            }
            log.Log("GetFile: internet not available");
            // IsFileCached asks for more than an existing copy: one that a check has marked
            // outdated is not handed out, even offline.
            if (useCachedIfOffline && self->_cache->IsFileCached(path)) {
                log.Log("GetFile: cannot check for updates - using cached version");
                self->ReturnCachedResult(path, onResult);
                if (receiveUpdates) self->SubscribeToUpdates(path, onResult, onProgress);
            } else if (receiveUpdates) {
                std::weak_ptr<SyncEngine> weak = self;
                // No error is delivered in this branch; the answer comes later, from the retry or
                // from the subscription. The retry passes false for useCachedFirst so that it goes
                // through the probe again, and holds the engine weakly so that waiting does not
                // keep it alive.
                self->_recoverOnce([weak, path, onResult, onProgress, useCachedIfOffline] {
                    if (const auto engine = weak.lock()) {
                        engine->Retrieve<T>(path, onResult, onProgress, false,
                                            useCachedIfOffline, true);
                    }
                });
                self->SubscribeToUpdates(path, onResult, onProgress);
            } else {
                Operations::DeliverOnMainThread(
                    self->_layer, onResult,
                    Result::Error(self->_layer->OfflineError("GetFile: No internet connection")));
            }
        } catch (const std::exception& e) {
            // Logged as the engine logs a failure of this step, and still answered: a
            // retrieval reports once, whatever happened.
            platform::Log::Exception(platform::LogCategory::Sync, std::string("GetFile: ") + e.what());
            Operations::DeliverOnMainThread(self->_layer, onResult,
                                            Result::Error(DBXError(e.what(), DBXErrorType::Unknown)));
        }
    });
}

void SyncEngine::GetFileAsBytes(std::string path, ResultCallback<Bytes> onResult,
                                ProgressCallback onProgress, bool useCachedFirst,
                                bool useCachedIfOffline, bool receiveUpdates) {
    // The templates are defined in this file only, so its two public methods fix the types they
    // are built for. A further answer type needs its own ReadCopy specialisation and a method
    // here.
    Retrieve<Bytes>(std::move(path), std::move(onResult), std::move(onProgress), useCachedFirst,
                    useCachedIfOffline, receiveUpdates);
}

// The same flow as the bytes, answering with the copy's path: a video of hundreds of
// megabytes is not read only to be handed over by name.
void SyncEngine::GetFileAsLocalCachedPath(std::string path, ResultCallback<std::string> onResult,
                                          ProgressCallback onProgress, bool useCachedFirst,
                                          bool useCachedIfOffline, bool receiveUpdates) {
    // std::string selects the ReadCopy that returns the copy's path; it does not stand for the
    // file's text.
    Retrieve<std::string>(std::move(path), std::move(onResult), std::move(onProgress),
                          useCachedFirst, useCachedIfOffline, receiveUpdates);
}

}  // namespace DBXSync
