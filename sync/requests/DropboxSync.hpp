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
#include "sync/util/InternetConnectionWatcher.hpp"

namespace DBXSync {

// The sync client: one component on one scene object, found by the rest of the game through
// Main(). Its work in the background (online probes, HTTP completions) holds the shared
// request layer, never the component; destroying the component cancels every request in
// flight, and each then reports UserCancelled.
class DropboxSync : public platform::Component {
  public:
    static constexpr std::string_view DROPBOX_SYNC_VERSION = "2.0";
    static constexpr std::string_view ACCESS_TOKEN_KEY = "DropboxAccessToken";
    static constexpr std::string_view TOKEN_PLACEHOLDER = "<SET AN OAUTH CODE>";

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
    // The per-frame step: the connection watcher, then the main-thread queue.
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

  private:
    void CancelActiveRequests();

    static platform::Handle<DropboxSync> _instance;

    DropboxSyncSettings _settings;
    TokenSource _tokenSource;
    DropboxSyncLog _log;
    std::string _dropboxAccessToken{TOKEN_PLACEHOLDER};
    std::unique_ptr<Utils::InternetConnectionWatcher> _internetConnectionWatcher;
    std::shared_ptr<MainThreadQueueRunner> _mainThreadQueueRunner;
    std::filesystem::path _PersistentDataPath;
    std::shared_ptr<platform::HttpClient> _httpLayer;
    // Holds _activeWebClientsList.
    std::shared_ptr<DropboxRequestLayer> _requests;
};

}  // namespace DBXSync
