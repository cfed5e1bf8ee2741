#include "sync/requests/DropboxSync.hpp"

#include <stdexcept>

#include "platform/core/Clock.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"
#include "platform/services/CredentialStore.hpp"
#include "platform/services/DataFolder.hpp"
#include "sync/requests/HttpLayer.hpp"

namespace DBXSync {

// Shared by all callers of Main(). It is filled by the first successful lookup and searched for
// again once the handle tests empty.
platform::Handle<DropboxSync> DropboxSync::_instance;

// Only std::logic_error is turned into "no token"; any other exception from the store passes
// through Awake to its caller.
std::optional<std::string> DropboxSync::ReadTokenFromCredentialStore() {
    try {
        return platform::CredentialStore::Main().Get(std::string(ACCESS_TOKEN_KEY));
    } catch (const std::logic_error&) {
        return std::nullopt;  // no credential store is set up
    }
}

// Only stores its arguments. The request layer, cache and engine stay null until Initialize, and
// the forwarding methods dereference them without a check.
DropboxSync::DropboxSync(DropboxSyncSettings settings, TokenSource tokenSource)
    : _settings(std::move(settings)), _tokenSource(std::move(tokenSource)) {}

// Covers a component destroyed without OnDestroy. After OnDestroy it is a second pass: _requests
// is still set, so CancelAll and Stop are called again and have to tolerate that.
DropboxSync::~DropboxSync() {
    CancelActiveRequests();
}

DropboxSync* DropboxSync::Main() {
    // A failed lookup is not remembered, so each call without a client in the scene searches again
    // and logs the error again.
    if (!_instance) {
        platform::Scene* scene = platform::Scene::CurrentOrNull();
        _instance = scene != nullptr ? scene->FindComponent<DropboxSync>() : nullptr;
    }
    if (!_instance) platform::Log::Error("DropboxSync script wasn't found on the scene.");
    return _instance.get();
}

void DropboxSync::Awake() {
    // An empty TokenSource counts as no token; calling an empty std::function would throw
    // std::bad_function_call.
    if (std::optional<std::string> token = _tokenSource ? _tokenSource() : std::nullopt) {
        _dropboxAccessToken = std::move(*token);
    }
    // Has to follow the token read, because the request layer and the cache are handed the token
    // while they are being built.
    Initialize();
}

void DropboxSync::Initialize() {
    platform::Log::Info("DropboxSync v" + std::string(DROPBOX_SYNC_VERSION));
    _PersistentDataPath = platform::DataFolder();

    // The queue runner is set up from the calling thread, so Initialize must run on the main
    // thread. It comes first because the request layer takes it as an argument.
    _mainThreadQueueRunner = std::make_shared<MainThreadQueueRunner>();
    _mainThreadQueueRunner->InitFromMainThread();

    // The request layer receives the client by dereference, so this pointer must be set before the
    // next statement. The component keeps its own reference until cancellation is over.
    _httpLayer = AcquireHttpLayer();
    _requests = std::make_shared<DropboxRequestLayer>(_dropboxAccessToken, _settings,
                                                      _mainThreadQueueRunner, *_httpLayer, _log);

    // The watcher's answers are dropped once it is gone, so the probe may outlive it.
    _internetConnectionWatcher = std::make_shared<Utils::InternetConnectionWatcher>(
        [requests = std::weak_ptr(_requests)](std::function<void(bool)> onResult) {
            // If the request layer is gone, onResult is not called at all: the watcher gets no
            // answer rather than an "offline" one.
            if (const auto layer = requests.lock()) layer->Probe().IsOnlineAsync(std::move(onResult));
        });
    // A copy for the two handlers below, so that they need no pointer to the component.
    const DropboxSyncLog log = _log;
    _internetConnectionWatcher->OnLostInternetConnection().Add(
        [log] { log.LogWarning("Lost internet connection."); });
    _internetConnectionWatcher->OnInternetConnectionRecovered().Add(
        [log] { log.LogWarning("Internet connection recovered."); });

    _localCache = std::make_shared<Cache::LocalCache>(_PersistentDataPath, _dropboxAccessToken, _log);
    // The engine gets a function for postponing work until the connection returns, not the watcher
    // itself, which keeps the engine from extending the watcher's life.
    _engine = std::make_shared<SyncEngine>(
        _requests, _localCache,
        [watcher = std::weak_ptr(_internetConnectionWatcher)](std::function<void()> action) {
            // Once the watcher is gone the action is dropped without being run.
            if (const auto alive = watcher.lock()) {
                alive->SubscribeToInternetConnectionRecoverOnce(std::move(action));
            }
        });
}

void DropboxSync::Update() {
    // Unscaled time keeps the checks going at the same pace when the game is paused or slowed
    // through its time scale.
    const double now = platform::Time::unscaledTime();
    _internetConnectionWatcher->Update(static_cast<float>(now));
    // Runs before the subscription check, so callbacks already queued are delivered in this frame
    // even when a new check is about to start.
    _mainThreadQueueRunner->PerformQueuedTasks();
    // The start value of -999999 makes the first frame pass: at 0.5 s the difference is 999999.5.
    // After that the test is strict: with a check at 0.5 s, a frame at 7.5 s gives exactly 7.0 and
    // waits, while one at 7.6 s passes.
    if (now - _lastTimeCheckedForSubscribedItemsChanges > CHECK_REMOTE_UPDATES_INTERVAL_SECONDS) {
        // Stamped before the probe answers, so an offline result also uses up the interval, and a
        // slow probe does not cause a new one every frame.
        _lastTimeCheckedForSubscribedItemsChanges = now;
        StartSubscriptionCheck();
    }
}

void DropboxSync::StartSubscriptionCheck() {
    _requests->Probe().IsOnlineAsync(
        [engine = std::weak_ptr(_engine), layer = std::weak_ptr(_requests)](bool online) {
            const auto alive = engine.lock();
            const auto requests = layer.lock();
            if (!online || !alive || !requests || requests->Cancelled()) return;
            try {
                alive->CheckChangesForSubscribedItems();
            } catch (const std::exception& e) {
                platform::Log::Exception(platform::LogCategory::Sync, std::string("CheckChangesForSubscribedItems: ") +
                                         e.what());
            }
        });
}

void DropboxSync::OnDestroy() {
    CancelActiveRequests();
}

// Does nothing to requests if Awake never ran. Otherwise pending callbacks run right here, inside
// OnDestroy or the destructor, so they must not rely on the component staying alive. The queue is
// drained in a loop because a callback may queue another; one that always queued a successor would
// keep the loop from ending.
void DropboxSync::CancelActiveRequests() {
    if (_requests) {
        _requests->CancelAll();
        _engine->Stop();
        // Every request has reported by now; deliver what went through the main-thread queue,
        // which no frame will run again.
        while (_mainThreadQueueRunner->HasQueuedTasks()) _mainThreadQueueRunner->PerformQueuedTasks();
    }
    // Released only now: the cancellation pass above still used it.
    _httpLayer.reset();
}

// The template overload in the header turns a parameter record into JSON and ends up here.
void DropboxSync::MakeDropboxRequest(std::string url, std::string jsonParameters,
                                     std::function<void(std::string)> onResponse,
                                     ProgressCallback onProgress, WebErrorCallback onWebError) {
    _requests->MakeDropboxRequest(std::move(url), std::move(jsonParameters), std::move(onResponse),
                                  std::move(onProgress), std::move(onWebError));
}

void DropboxSync::MakeDropboxDownloadRequest(std::string url, std::string jsonParameters,
                                             std::function<void(Model::DBXFile, Bytes)> onResponse,
                                             ProgressCallback onProgress,
                                             WebErrorCallback onWebError) {
    _requests->MakeDropboxDownloadRequest(std::move(url), std::move(jsonParameters),
                                          std::move(onResponse), std::move(onProgress),
                                          std::move(onWebError));
}

// The bytes are taken by value and moved onward, so a caller who moves its buffer in avoids a copy
// at this step.
void DropboxSync::MakeDropboxUploadRequest(std::string url, Bytes dataToUpload,
                                           std::string jsonParameters,
                                           std::function<void(Model::DBXFile)> onResponse,
                                           ProgressCallback onProgress,
                                           WebErrorCallback onWebError) {
    _requests->MakeDropboxUploadRequest(std::move(url), std::move(dataToUpload),
                                        std::move(jsonParameters), std::move(onResponse),
                                        std::move(onProgress), std::move(onWebError));
}

std::filesystem::path DropboxSync::CacheFolderPathForToken() const {
    return _localCache->CacheFolderPathForToken();
}

std::filesystem::path DropboxSync::GetPathInCache(std::string_view dropboxPath) const {
    return _localCache->GetPathInCache(dropboxPath);
}

std::filesystem::path DropboxSync::GetMetadataFilePath(std::string_view dropboxPath) const {
    return _localCache->GetMetadataFilePath(dropboxPath);
}

bool DropboxSync::IsFileCached(std::string_view dropboxPath) const {
    return _localCache->IsFileCached(dropboxPath);
}

std::optional<Model::DBXFile> DropboxSync::GetLocalMetadataForFile(
    std::string_view dropboxFilePath) const {
    return _localCache->GetLocalMetadataForFile(dropboxFilePath);
}

// Static: it needs neither a token nor a created component, only the path of the metadata file.
std::optional<Model::DBXFile> DropboxSync::ParseLocalMetadata(
    const std::filesystem::path& localMetadataPath) {
    return Cache::LocalCache::ParseLocalMetadata(localMetadataPath);
}

void DropboxSync::SaveFileMetadata(const Model::DBXFile& fileMetadata) const {
    _localCache->SaveFileMetadata(fileMetadata);
}

void DropboxSync::DeleteFileFromCache(std::string_view dropboxPath) const {
    _localCache->DeleteFileFromCache(dropboxPath);
}

// Passes the shared request layer rather than the component, so the download does not depend on
// this object's lifetime.
void DropboxSync::DownloadFileBytes(std::string dropboxPath,
                                    std::function<void(Cache::DownloadResult)> onResult,
                                    ProgressCallback onProgress) {
    Cache::DownloadFileBytes(_requests, std::move(dropboxPath), std::move(onResult),
                             std::move(onProgress));
}

void DropboxSync::DownloadToCache(std::string dropboxPath, std::function<void()> onSuccess,
                                  ProgressCallback onProgress, WebErrorCallback onError) {
    Cache::DownloadToCache(_requests, _localCache, std::move(dropboxPath), std::move(onSuccess),
                           std::move(onProgress), std::move(onError));
}

// GetFile in the header also comes through here and converts the bytes afterwards. The three flags
// are adjacent bools, so swapping two of them still compiles; keep their order when forwarding.
void DropboxSync::GetFileAsBytes(std::string dropboxPath, ResultCallback<Bytes> onResult,
                                 ProgressCallback onProgress, bool useCachedFirst,
                                 bool useCachedIfOffline, bool receiveUpdates) {
    _engine->GetFileAsBytes(std::move(dropboxPath), std::move(onResult), std::move(onProgress),
                            useCachedFirst, useCachedIfOffline, receiveUpdates);
}

void DropboxSync::GetFileAsLocalCachedPath(std::string dropboxPath,
                                           ResultCallback<std::string> onResult,
                                           ProgressCallback onProgress, bool useCachedFirst,
                                           bool useCachedIfOffline, bool receiveUpdates) {
    _engine->GetFileAsLocalCachedPath(std::move(dropboxPath), std::move(onResult),
                                      std::move(onProgress), useCachedFirst, useCachedIfOffline,
                                      receiveUpdates);
}

void DropboxSync::FileGetRemoteChanges(std::string dropboxFilePath,
                                       std::function<void(Model::DBXFileChange)> onResult,
                                       WebErrorCallback onError, bool saveChangesInfoLocally) {
    _engine->FileGetRemoteChanges(std::move(dropboxFilePath), std::move(onResult),
                                  std::move(onError), saveChangesInfoLocally);
}

// Failure travels inside the result given to onResult, unlike FileGetRemoteChanges, which has a
// separate onError.
void DropboxSync::FolderGetRemoteChanges(std::string dropboxFolderPath,
                                         ResultCallback<FileChanges> onResult,
                                         bool saveChangesInfoLocally) {
    _engine->FolderGetRemoteChanges(std::move(dropboxFolderPath), std::move(onResult),
                                    saveChangesInfoLocally);
}

void DropboxSync::UpdateFileFromRemote(std::string dropboxPath, std::function<void()> onSuccess,
                                       ProgressCallback onProgress, WebErrorCallback onError) {
    _engine->UpdateFileFromRemote(std::move(dropboxPath), std::move(onSuccess),
                                  std::move(onProgress), std::move(onError));
}

void DropboxSync::SyncFolderFromDropbox(std::string dropboxFolderPath,
                                        std::function<void()> onSuccess,
                                        ProgressCallback onProgress, WebErrorCallback onError) {
    _engine->SyncFolderFromDropbox(std::move(dropboxFolderPath), std::move(onSuccess),
                                   std::move(onProgress), std::move(onError));
}

// Takes a plain std::function and returns nothing to identify it by. Removal is therefore by path,
// through UnsubscribeAllFromChangesOnPath, which is not limited to one callback.
void DropboxSync::SubscribeToFileChanges(std::string dropboxFilePath,
                                         std::function<void(Model::DBXFileChange)> onChange) {
    _engine->SubscribeToFileChanges(std::move(dropboxFilePath), std::move(onChange));
}

// Keep the ChangesCallbackRef passed here: UnsubscribeFromChangesOnPath needs it to tell which
// callback to remove.
void DropboxSync::SubscribeToFolderChanges(std::string dropboxFolderPath,
                                           ChangesCallbackRef onChange) {
    _engine->SubscribeToFolderChanges(std::move(dropboxFolderPath), std::move(onChange));
}

void DropboxSync::SubscribeToChanges(std::shared_ptr<Model::DBXItem> item,
                                     ChangesCallbackRef onChange) {
    _engine->SubscribeToChanges(std::move(item), std::move(onChange));
}

void DropboxSync::UnsubscribeAllFromChangesOnPath(std::string_view dropboxPath) {
    _engine->UnsubscribeAllFromChangesOnPath(dropboxPath);
}

void DropboxSync::UnsubscribeFromChangesOnPath(std::string_view dropboxPath,
                                               const ChangesCallbackRef& onChange) {
    _engine->UnsubscribeFromChangesOnPath(dropboxPath, onChange);
}

// Checks immediately, without the online probe, the Cancelled test or the catch used by
// StartSubscriptionCheck, so exceptions reach the caller. It also leaves the timer alone, and the
// periodic check keeps its schedule.
void DropboxSync::CheckChangesForSubscribedItems() {
    _engine->CheckChangesForSubscribedItems();
}

}  // namespace DBXSync
