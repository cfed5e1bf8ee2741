#include "sync/requests/DropboxRequestLayer.hpp"

#include <algorithm>
#include <exception>

#include "platform/net/Url.hpp"
#include "sync/requests/JsonAnswer.hpp"
#include "sync/util/DropboxSyncUtils.hpp"

namespace DBXSync {

using Model::DBXError;
using Model::DBXErrorType;

DropboxRequestLayer::DropboxRequestLayer(std::string accessToken,
                                         const DropboxSyncSettings& settings,
                                         std::shared_ptr<MainThreadQueueRunner> mainThreadQueue,
                                         platform::HttpClient& http, DropboxSyncLog log)
    : _accessToken(std::move(accessToken)),
      _endpoints(settings),
      _caFile(settings.caFile),
      _timeoutMs(settings.requestTimeoutMs),
      _mainThreadQueueRunner(std::move(mainThreadQueue)),
      _log(log),
      _probe(std::make_unique<Utils::OnlineProbe>(
          Utils::OnlineProbeSettings{settings.probeUrl, settings.caFile})),
      _http(&http) {}

bool DropboxRequestLayer::Cancelled() {
    std::lock_guard lock(_activeWebClientsLock);
    return _cancelled;
}

void DropboxRequestLayer::QueueOnMainThread(std::function<void()> action) {
    _mainThreadQueueRunner->QueueOnMainThread(std::move(action));
}

DropboxRequestLayer::Launch DropboxRequestLayer::NewLaunch(DropboxRequestKind kind,
                                                           platform::HttpMethod method,
                                                           std::string url) {
    Launch launch;
    launch.kind = kind;
    launch.url = url;
    launch.request.method = method;
    launch.request.url = std::move(url);
    return launch;
}

std::optional<Model::DBXFile> DropboxRequestLayer::ReadMetadataOrReport(
    std::string_view json, std::string_view source, const WebErrorCallback& onWebError) {
    try {
        return Model::DBXFile::FromDropboxDictionary(ReadJsonObject(json));
    } catch (const std::exception& e) {
        ReportOutcome(onWebError,
                      DBXError(std::string(source) + " is missing or unreadable: " + e.what(),
                               DBXErrorType::ParsingError));
        return std::nullopt;
    }
}

platform::HttpHeader DropboxRequestLayer::Authorization() const {
    return {"Authorization", "Bearer " + _accessToken};
}

void DropboxRequestLayer::ProbeAndStart(Launch launch) {
    _probe->IsOnlineAsync([self = shared_from_this(), launch = std::move(launch)](bool online) mutable {
        if (!online) {
            const bool cancelled = self->Cancelled();
            ReportOutcome(launch.onWebError, cancelled ? CancelledError(launch.kind)
                                                       : DBXError("No internet connection",
                                                                  DBXErrorType::NetworkProblem));
            return;
        }
        self->Start(std::move(launch));
    });
}

namespace {

// The bearer token travels with every request: never in clear beyond this machine.
std::optional<std::string> InsecureUrl(const std::string& url) {
    const std::optional<platform::UrlParts> parts = platform::ParseUrl(url);
    if (!parts) return "Cannot send a request to " + url + ": not an absolute URL";
    if (parts->scheme == "https") return std::nullopt;
    if (parts->scheme == "http" && platform::IsLoopbackHost(parts->host)) return std::nullopt;
    return "Refusing to send the access token to " + url +
           ": only https:// is allowed (plain http:// only for a loopback address)";
}

}  // namespace

void DropboxRequestLayer::Start(Launch launch) {
    const WebErrorCallback onWebError = launch.onWebError;
    const DropboxRequestKind kind = launch.kind;
    bool cancelled = false;
    if (std::optional<std::string> refusal = InsecureUrl(launch.url)) {
        ReportOutcome(onWebError, DBXError(*refusal, DBXErrorType::Unknown));
        return;
    }
    try {
        launch.request.headers.insert(launch.request.headers.begin(), Authorization());
        launch.request.caFile = _caFile;
        std::lock_guard lock(_activeWebClientsLock);
        if (_cancelled || _http == nullptr) {
            cancelled = true;
        } else {
            auto client = std::make_shared<DBXWebClient>(*_http);
            client->Timeout = _timeoutMs;
            platform::HttpRequest request = std::move(launch.request);
            client->Start(std::move(request),
                          [self = shared_from_this(), client,
                           launch = std::move(launch)](platform::HttpResponse response) {
                              self->Complete(client, launch, std::move(response));
                          });
            _activeWebClientsList.push_back(std::move(client));
            ++_reporting;
            return;
        }
    } catch (const std::exception& e) {
        ReportOutcome(onWebError, DBXError(e.what(), DBXErrorType::Unknown));
        return;
    }
    if (cancelled) ReportOutcome(onWebError, CancelledError(kind));
}

void DropboxRequestLayer::Complete(const std::shared_ptr<DBXWebClient>& client,
                                   const Launch& launch, platform::HttpResponse response) {
    bool cancelled = false;
    {
        std::lock_guard lock(_activeWebClientsLock);
        std::erase(_activeWebClientsList, client);
        cancelled = _cancelled;
    }
    if (auto failure = RequestFailure(launch.kind, response, cancelled, launch.url, _log)) {
        ReportOutcome(launch.onWebError, std::move(*failure));
    } else {
        launch.onAnswer(std::move(response));
    }
    Finished();
}

void DropboxRequestLayer::Finished() {
    std::lock_guard lock(_activeWebClientsLock);
    if (--_reporting == 0) _allReported.notify_all();
}

void DropboxRequestLayer::CancelAll() {
    std::vector<std::shared_ptr<DBXWebClient>> clients;
    {
        std::lock_guard lock(_activeWebClientsLock);
        _cancelled = true;
        _http = nullptr;
        clients = _activeWebClientsList;
    }
    // Requests still waiting for the probe report now, on this thread.
    _probe->Stop();
    for (const auto& client : clients) client->CancelAsync();
    // The HTTP thread reports the cancelled ones; it never waits for the main thread, so
    // waiting for it here cannot deadlock.
    std::unique_lock lock(_activeWebClientsLock);
    _allReported.wait(lock, [this] { return _reporting == 0; });
}

std::size_t DropboxRequestLayer::ActiveRequestCount() {
    std::lock_guard lock(_activeWebClientsLock);
    return _activeWebClientsList.size();
}

}  // namespace DBXSync
