#include "sync/requests/DropboxSync.hpp"

#include <stdexcept>

#include "platform/core/Clock.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"
#include "platform/services/CredentialStore.hpp"
#include "platform/services/DataFolder.hpp"
#include "sync/requests/HttpLayer.hpp"

namespace DBXSync {

platform::Handle<DropboxSync> DropboxSync::_instance;

std::optional<std::string> DropboxSync::ReadTokenFromCredentialStore() {
    try {
        return platform::CredentialStore::Main().Get(std::string(ACCESS_TOKEN_KEY));
    } catch (const std::logic_error&) {
        return std::nullopt;  // no credential store is set up
    }
}

DropboxSync::DropboxSync(DropboxSyncSettings settings, TokenSource tokenSource)
    : _settings(std::move(settings)), _tokenSource(std::move(tokenSource)) {}

DropboxSync::~DropboxSync() {
    CancelActiveRequests();
}

DropboxSync* DropboxSync::Main() {
    if (!_instance) {
        platform::Scene* scene = platform::Scene::CurrentOrNull();
        _instance = scene != nullptr ? scene->FindComponent<DropboxSync>() : nullptr;
    }
    if (!_instance) platform::Log::Error("DropboxSync script wasn't found on the scene.");
    return _instance.get();
}

void DropboxSync::Awake() {
    if (std::optional<std::string> token = _tokenSource ? _tokenSource() : std::nullopt) {
        _dropboxAccessToken = std::move(*token);
    }
    Initialize();
}

void DropboxSync::Initialize() {
    platform::Log::Info("DropboxSync v" + std::string(DROPBOX_SYNC_VERSION));
    _PersistentDataPath = platform::DataFolder();

    _mainThreadQueueRunner = std::make_shared<MainThreadQueueRunner>();
    _mainThreadQueueRunner->InitFromMainThread();

    _httpLayer = AcquireHttpLayer();
    _requests = std::make_shared<DropboxRequestLayer>(_dropboxAccessToken, _settings,
                                                      _mainThreadQueueRunner, *_httpLayer, _log);

    // The watcher's answers are dropped once it is gone, so the probe may outlive it.
    _internetConnectionWatcher = std::make_unique<Utils::InternetConnectionWatcher>(
        [requests = std::weak_ptr(_requests)](std::function<void(bool)> onResult) {
            if (const auto layer = requests.lock()) layer->Probe().IsOnlineAsync(std::move(onResult));
        });
    const DropboxSyncLog log = _log;
    _internetConnectionWatcher->OnLostInternetConnection().Add(
        [log] { log.LogWarning("Lost internet connection."); });
    _internetConnectionWatcher->OnInternetConnectionRecovered().Add(
        [log] { log.LogWarning("Internet connection recovered."); });
}

void DropboxSync::Update() {
    _internetConnectionWatcher->Update(static_cast<float>(platform::Time::unscaledTime()));
    _mainThreadQueueRunner->PerformQueuedTasks();
}

void DropboxSync::OnDestroy() {
    CancelActiveRequests();
}

void DropboxSync::CancelActiveRequests() {
    if (_requests) {
        _requests->CancelAll();
        // Every request has reported by now; deliver what went through the main-thread queue,
        // which no frame will run again.
        while (_mainThreadQueueRunner->HasQueuedTasks()) _mainThreadQueueRunner->PerformQueuedTasks();
    }
    // Released only now: the cancellation pass above still used it.
    _httpLayer.reset();
}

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

void DropboxSync::MakeDropboxUploadRequest(std::string url, Bytes dataToUpload,
                                           std::string jsonParameters,
                                           std::function<void(Model::DBXFile)> onResponse,
                                           ProgressCallback onProgress,
                                           WebErrorCallback onWebError) {
    _requests->MakeDropboxUploadRequest(std::move(url), std::move(dataToUpload),
                                        std::move(jsonParameters), std::move(onResponse),
                                        std::move(onProgress), std::move(onWebError));
}

}  // namespace DBXSync
