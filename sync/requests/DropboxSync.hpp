#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "sync/model/DBXFolder.hpp"
#include "sync/model/DropboxRequestResult.hpp"
#include "sync/operations/RemoteOperations.hpp"
#include "sync/requests/DropboxRequestLayer.hpp"
#include "sync/requests/DropboxSyncLog.hpp"
#include "sync/requests/DropboxSyncSettings.hpp"
#include "sync/cache/CacheDownloads.hpp"
#include "sync/cache/LocalCache.hpp"
#include "sync/changes/FileConversion.hpp"
#include "sync/changes/SyncEngine.hpp"
#include "sync/util/InternetConnectionWatcher.hpp"

namespace DBXSync {

// The sync client: one component on one scene object, found by the rest of the game through
// Main(). Its work in the background (online probes, HTTP completions, folder syncs) holds the
// shared request layer and sync engine, never the component; destroying the component cancels
// every request in flight, and each then reports UserCancelled.
class DropboxSync : public platform::Component {
  public:
    static constexpr std::string_view DROPBOX_SYNC_VERSION = "2.0";
    static constexpr std::string_view ACCESS_TOKEN_KEY = "DropboxAccessToken";
    static constexpr std::string_view TOKEN_PLACEHOLDER = "<SET AN OAUTH CODE>";
    static constexpr double CHECK_REMOTE_UPDATES_INTERVAL_SECONDS = 7.0;

    // Reads the access token when the component is created; none leaves the placeholder.
    using TokenSource = std::function<std::optional<std::string>()>;
    // The token stored under ACCESS_TOKEN_KEY in the main credential store, if one is set up.
    static std::optional<std::string> ReadTokenFromCredentialStore();

    explicit DropboxSync(DropboxSyncSettings settings = {},
                         TokenSource tokenSource = ReadTokenFromCredentialStore);
    ~DropboxSync() override;
    DropboxSync(const DropboxSync&) = delete;
    DropboxSync& operator=(const DropboxSync&) = delete;

    // The client of the loaded scene, found on first use and kept while it lives; none (after
    // an error in the engine's log) when the scene has none.
    static DropboxSync* Main();

    // Creation: reads the token, then Initialize.
    void Awake() override;
    // The per-frame step: the connection watcher, the main-thread queue, then (every 7 s of
    // unscaled time, when a probe finds the device online) the subscription check.
    void Update() override;
    void OnDestroy() override;

    void Initialize();

    // The client's log: "[DropboxSync] " lines at the fixed Warnings level.
    void Log(std::string_view message) const { _log.Log(message); }
    void LogWarning(std::string_view message) const { _log.LogWarning(message); }
    void LogError(std::string_view message) const { _log.LogError(message); }

    const std::string& DropboxAccessToken() const { return _dropboxAccessToken; }
    const std::filesystem::path& PersistentDataPath() const { return _PersistentDataPath; }
    const DropboxEndpoints& Endpoints() const { return _requests->Endpoints(); }
    // The state shared with the background work; valid after creation.
    const std::shared_ptr<DropboxRequestLayer>& Requests() const { return _requests; }

    // The three request primitives (see DropboxRequestLayer); outcomes arrive off the main
    // thread.
    void MakeDropboxRequest(std::string url, std::string jsonParameters,
                            std::function<void(std::string)> onResponse,
                            ProgressCallback onProgress, WebErrorCallback onWebError);
    void MakeDropboxDownloadRequest(std::string url, std::string jsonParameters,
                                    std::function<void(Model::DBXFile, Bytes)> onResponse,
                                    ProgressCallback onProgress, WebErrorCallback onWebError);
    void MakeDropboxUploadRequest(std::string url, Bytes dataToUpload, std::string jsonParameters,
                                  std::function<void(Model::DBXFile)> onResponse,
                                  ProgressCallback onProgress, WebErrorCallback onWebError);
    template <RequestParamsRecord Params>
    void MakeDropboxRequest(std::string url, const Params& parameters,
                            std::function<void(std::string)> onResponse,
                            ProgressCallback onProgress, WebErrorCallback onWebError) {
        MakeDropboxRequest(std::move(url), JSON::ToJson(parameters), std::move(onResponse),
                           std::move(onProgress), std::move(onWebError));
    }
    template <RequestParamsRecord Params>
    void MakeDropboxDownloadRequest(std::string url, const Params& parameters,
                                    std::function<void(Model::DBXFile, Bytes)> onResponse,
                                    ProgressCallback onProgress, WebErrorCallback onWebError) {
        MakeDropboxDownloadRequest(std::move(url), JSON::ToJson(parameters), std::move(onResponse),
                                   std::move(onProgress), std::move(onWebError));
    }
    template <RequestParamsRecord Params>
    void MakeDropboxUploadRequest(std::string url, Bytes dataToUpload, const Params& parameters,
                                  std::function<void(Model::DBXFile)> onResponse,
                                  ProgressCallback onProgress, WebErrorCallback onWebError) {
        MakeDropboxUploadRequest(std::move(url), std::move(dataToUpload), JSON::ToJson(parameters),
                                 std::move(onResponse), std::move(onProgress),
                                 std::move(onWebError));
    }

    // Remote operations. Results marked "main thread" go through the main-thread queue.
    // T is Model::DBXFile or Model::DBXFolder; the result arrives on the delivering thread.
    template <class T>
    void GetMetadata(std::string dropboxPath, ResultCallback<std::shared_ptr<T>> onResult) {
        Operations::GetMetadata<T>(_requests, std::move(dropboxPath), std::move(onResult));
    }
    // Main thread.
    void PathExists(std::string dropboxPath, ResultCallback<bool> onResult);
    void GetFolderItems(std::string path, ResultCallback<ItemList> onResult,
                        ProgressCallback onProgress = {}, bool recursive = false);
    void GetFolderStructure(std::string dropboxFolderPath,
                            ResultCallback<std::shared_ptr<Model::DBXFolder>> onResult,
                            ProgressCallback onProgress = {});
    static std::shared_ptr<Model::DBXFolder> BuildStructureFromFlat(
        std::shared_ptr<Model::DBXFolder> rootFolder, const ItemList& pool);
    void CreateFolder(std::string dropboxFolderPath,
                      ResultCallback<std::shared_ptr<Model::DBXFolder>> onResult);
    void Delete(std::string dropboxPath, ResultCallback<std::shared_ptr<Model::DBXItem>> onResult);
    void Move(std::string dropboxFromPath, std::string dropboxToPath,
              ResultCallback<std::shared_ptr<Model::DBXItem>> onResult);
    // The two local-file errors arrive at once, on the caller's thread.
    void UploadFile(std::string dropboxPath, const std::filesystem::path& localFilePath,
                    ResultCallback<std::shared_ptr<Model::DBXFile>> onResult,
                    ProgressCallback onProgress = {});
    void UploadFile(std::string dropboxPath, Bytes bytes,
                    ResultCallback<std::shared_ptr<Model::DBXFile>> onResult,
                    ProgressCallback onProgress = {});

    // The local cache. CacheFolderPathForToken, and so every location, throws
    // Utils::BadAccessTokenError for a token that cannot be valid.
    std::filesystem::path CacheFolderPathForToken() const;
    std::filesystem::path GetPathInCache(std::string_view dropboxPath) const;
    std::filesystem::path GetMetadataFilePath(std::string_view dropboxPath) const;
    bool IsFileCached(std::string_view dropboxPath) const;
    std::optional<Model::DBXFile> GetLocalMetadataForFile(std::string_view dropboxFilePath) const;
    static std::optional<Model::DBXFile> ParseLocalMetadata(
        const std::filesystem::path& localMetadataPath);
    void SaveFileMetadata(const Model::DBXFile& fileMetadata) const;
    void DeleteFileFromCache(std::string_view dropboxPath) const;
    // On the delivering thread.
    void DownloadFileBytes(std::string dropboxPath, std::function<void(Cache::DownloadResult)> onResult,
                           ProgressCallback onProgress = {});
    void DownloadToCache(std::string dropboxPath, std::function<void()> onSuccess,
                         ProgressCallback onProgress, WebErrorCallback onError);

    // Retrieval; every answer but the bad-path error arrives on the main thread.
    void GetFileAsBytes(std::string dropboxPath, ResultCallback<Bytes> onResult,
                        ProgressCallback onProgress = {}, bool useCachedFirst = false,
                        bool useCachedIfOffline = true, bool receiveUpdates = false);
    // T is std::string, JsonObject, JsonArray or std::shared_ptr<platform::Texture2D> (which
    // needs ringfall_sync_image); any other type is answered NotSupported without a request.
    template <class T>
    void GetFile(std::string dropboxPath, ResultCallback<T> onResult,
                 ProgressCallback onProgress = {}, bool useCachedFirst = false,
                 bool useCachedIfOffline = true, bool receiveUpdates = false);
    void GetFileAsLocalCachedPath(std::string dropboxPath, ResultCallback<std::string> onResult,
                                  ProgressCallback onProgress = {}, bool useCachedFirst = false,
                                  bool useCachedIfOffline = true, bool receiveUpdates = false);

    // Change detection and subscriptions (see SyncEngine for the threads of the results).
    void FileGetRemoteChanges(std::string dropboxFilePath,
                              std::function<void(Model::DBXFileChange)> onResult,
                              WebErrorCallback onError, bool saveChangesInfoLocally = false);
    void FolderGetRemoteChanges(std::string dropboxFolderPath,
                                ResultCallback<FileChanges> onResult,
                                bool saveChangesInfoLocally = false);
    void UpdateFileFromRemote(std::string dropboxPath, std::function<void()> onSuccess,
                              ProgressCallback onProgress, WebErrorCallback onError);
    void SyncFolderFromDropbox(std::string dropboxFolderPath, std::function<void()> onSuccess,
                               ProgressCallback onProgress, WebErrorCallback onError);
    void SubscribeToFileChanges(std::string dropboxFilePath,
                                std::function<void(Model::DBXFileChange)> onChange);
    void SubscribeToFolderChanges(std::string dropboxFolderPath, ChangesCallbackRef onChange);
    void SubscribeToChanges(std::shared_ptr<Model::DBXItem> item, ChangesCallbackRef onChange);
    void UnsubscribeAllFromChangesOnPath(std::string_view dropboxPath);
    void UnsubscribeFromChangesOnPath(std::string_view dropboxPath,
                                      const ChangesCallbackRef& onChange);
    void CheckChangesForSubscribedItems();
    const std::shared_ptr<SyncEngine>& Engine() const { return _engine; }
    const std::shared_ptr<Utils::InternetConnectionWatcher>& ConnectionWatcher() const {
        return _internetConnectionWatcher;
    }

  private:
    void CancelActiveRequests();
    void StartSubscriptionCheck();

    static platform::Handle<DropboxSync> _instance;

    DropboxSyncSettings _settings;
    TokenSource _tokenSource;
    DropboxSyncLog _log;
    std::string _dropboxAccessToken{TOKEN_PLACEHOLDER};
    std::shared_ptr<Utils::InternetConnectionWatcher> _internetConnectionWatcher;
    double _lastTimeCheckedForSubscribedItemsChanges = -999999;
    std::shared_ptr<MainThreadQueueRunner> _mainThreadQueueRunner;
    std::filesystem::path _PersistentDataPath;
    std::shared_ptr<platform::HttpClient> _httpLayer;
    // Holds _activeWebClientsList.
    std::shared_ptr<DropboxRequestLayer> _requests;
    std::shared_ptr<Cache::LocalCache> _localCache;
    // Holds OnChangeCallbacksDict.
    std::shared_ptr<SyncEngine> _engine;
};

template <class T>
void DropboxSync::GetFile(std::string dropboxPath, ResultCallback<T> onResult,
                          ProgressCallback onProgress, bool useCachedFirst,
                          bool useCachedIfOffline, bool receiveUpdates) {
    if constexpr (!FileConversion<T>::SUPPORTED) {
        const std::string name = FullTypeName<T>();
        Operations::DeliverOnMainThread(
            _requests, onResult,
            DropboxRequestResult<T>::Error(Model::DBXError(
                "Dont have a mapping byte[] -> " + name + ". Type " + name + " is not supported.",
                Model::DBXErrorType::NotSupported)));
    } else {
        GetFileAsBytes(
            std::move(dropboxPath),
            [layer = _requests, onResult](DropboxRequestResult<Bytes> result) {
                if (result.error) {
                    Operations::DeliverOnMainThread(layer, onResult,
                                                    DropboxRequestResult<T>::Error(*result.error));
                    return;
                }
                try {
                    Operations::DeliverOnMainThread(
                        layer, onResult,
                        DropboxRequestResult<T>(FileConversion<T>::Convert(result.data)));
                } catch (const std::exception& e) {
                    Operations::DeliverOnMainThread(
                        layer, onResult,
                        DropboxRequestResult<T>::Error(
                            Model::DBXError(e.what(), Model::DBXErrorType::ParsingError)));
                }
            },
            std::move(onProgress), useCachedFirst, useCachedIfOffline, receiveUpdates);
    }
}

}  // namespace DBXSync
