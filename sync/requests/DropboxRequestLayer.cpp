#include "sync/requests/DropboxRequestLayer.hpp"

#include <algorithm>
#include <charconv>
#include <random>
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
      _bounds(settings.bounds),
      _caFile(settings.caFile),
      _timeoutMs(settings.requestTimeoutMs),
      _maxRetries(settings.maxRetries),
      _mainThreadQueueRunner(std::move(mainThreadQueue)),
      _log(log),
      _probe(std::make_unique<Utils::OnlineProbe>(
          Utils::OnlineProbeSettings{settings.probeUrl, settings.caFile,
                                     settings.probeOpensOnAnyAnswer
                                         ? platform::BlockingGetStatus::Any
                                         : platform::BlockingGetStatus::BelowFourHundred})),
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
    // Kept apart from the request, which is moved away on sending, because Complete and each retry
    // still need the URL.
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

DBXError DropboxRequestLayer::OfflineError(std::string description) {
    DBXError error(std::move(description), DBXErrorType::NetworkProblem);
    const std::string& url = _probe->Settings().url;
    const std::optional<platform::UrlParts> parts = platform::ParseUrl(url);
    error.SetTransportFailure({parts ? parts->host : url, _probe->LastFailure()});
    return error;
}

platform::HttpHeader DropboxRequestLayer::Authorization() const {
    return {"Authorization", "Bearer " + _accessToken};
}

void DropboxRequestLayer::ProbeAndStart(Launch launch) {
    _probe->IsOnlineAsync([self = shared_from_this(), launch = std::move(launch)](bool online) mutable {
        if (!online) {
            ReportOutcome(launch.onWebError,
                          self->Cancelled() ? CancelledError(launch.kind)
                                            : self->OfflineError("No internet connection"));
            return;
        }
        if (const std::shared_ptr<RequestLane> lane = launch.lane.lane) {
            const std::uint64_t number = launch.lane.number;
            lane->Enter(number, [self, launch = std::move(launch)]() mutable {
                self->Start(std::move(launch));
            });
            return;
        }
        self->Start(std::move(launch));
    });
}

void DropboxRequestLayer::LeaveLane(const Launch& launch) {
    if (launch.lane.lane) launch.lane.lane->Leave();
}

namespace {

constexpr std::chrono::milliseconds MAX_RETRY_WAIT{60000};
constexpr std::chrono::milliseconds FIRST_RETRY_WAIT{1000};

// What Retry-After asks for (whole seconds), at most a minute; without it, a wait that doubles
// with each attempt, spread by a random half either way so that clients do not come back as one.
std::chrono::milliseconds RetryWait(const std::optional<std::string>& retryAfter, int attempt) {
    if (retryAfter) {
        long long seconds = -1;
        const auto [end, error] =
            std::from_chars(retryAfter->data(), retryAfter->data() + retryAfter->size(), seconds);
        // The whole text must be a number: "5" waits 5 seconds and "120" is cut to 60, while "5s"
        // or an HTTP date falls through to the doubling wait.
        if (error == std::errc() && end == retryAfter->data() + retryAfter->size() && seconds >= 0) {
            return std::min<std::chrono::milliseconds>(std::chrono::seconds(seconds), MAX_RETRY_WAIT);
        }
    }
    thread_local std::mt19937 random(std::random_device{}());
    const double jitter = std::uniform_real_distribution<double>(0.5, 1.5)(random);
    // Attempt 1 has a base of 1000 ms and attempt 3 one of 4000. From attempt 6 on the shift stays
    // at 5, so the base is 32000 ms and the wait lies between 16000 and 48000.
    const double base = static_cast<double>(FIRST_RETRY_WAIT.count()) * (1 << std::min(attempt - 1, 5));
    return std::min(std::chrono::milliseconds(static_cast<long long>(base * jitter)), MAX_RETRY_WAIT);
}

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

void DropboxRequestLayer::Start(Launch launch, bool counted) {
    const WebErrorCallback onWebError = launch.onWebError;
    const DropboxRequestKind kind = launch.kind;
    const std::shared_ptr<RequestLane> lane = launch.lane.lane;
    bool cancelled = false;
    // A request that already counts reports through here too, and then no longer counts.
    auto report = [&](DBXError error) {
        if (lane) lane->Leave();
        ReportOutcome(onWebError, std::move(error));
        if (counted) Finished();
    };
    if (std::optional<std::string> refusal = InsecureUrl(launch.url)) {
        report(DBXError(*refusal, DBXErrorType::Unknown));
        return;
    }
    try {
        if (launch.attempt == 0) {
            launch.request.headers.insert(launch.request.headers.begin(), Authorization());
            launch.request.caFile = _caFile;
            launch.request.rateFloor = {_bounds.minTransferBytesPerSecond,
                                        std::chrono::milliseconds(_bounds.transferRateWindowMs)};
            if (_maxRetries > 0) launch.retryRequest = launch.request;
        }
        ++launch.attempt;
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
            if (!counted) ++_reporting;
            return;
        }
    } catch (const std::exception& e) {
        report(DBXError(e.what(), DBXErrorType::Unknown));
        return;
    }
    if (cancelled) report(CancelledError(kind));
}

bool DropboxRequestLayer::ScheduleRetry(const Launch& launch,
                                        const platform::HttpResponse& response) {
    if ((response.status != 429 && response.status != 503) || !launch.retryRequest ||
        launch.attempt > _maxRetries) {
        return false;
    }
    Launch again = launch;
    again.request = *launch.retryRequest;
    const auto wait = RetryWait(response.Header("Retry-After"), launch.attempt);
    _log.LogWarning("The store answered " + std::to_string(response.status) + "; sending again in " +
                    std::to_string(wait.count()) + " ms");
    _retries.Schedule(wait, [self = shared_from_this(), again = std::move(again)](bool cancelled) {
        if (cancelled || self->Cancelled()) {
            LeaveLane(again);
            ReportOutcome(again.onWebError, CancelledError(again.kind));
            self->Finished();
            return;
        }
        self->Start(again, true);
    });
    return true;
}

void DropboxRequestLayer::Complete(const std::shared_ptr<DBXWebClient>& client,
                                   const Launch& launch, platform::HttpResponse response) {
    bool cancelled = false;
    {
        std::lock_guard lock(_activeWebClientsLock);
        std::erase(_activeWebClientsList, client);
        cancelled = _cancelled;
    }
    if (!cancelled && ScheduleRetry(launch, response)) return;
    // The next request of the lane goes out now, while this answer is dealt with.
    LeaveLane(launch);
    if (auto failure = RequestFailure(launch.kind, response, cancelled, launch.url, _log)) {
        ReportOutcome(launch.onWebError, std::move(*failure));
        Finished();
        return;
    }
    _answers.Post([self = shared_from_this(), onAnswer = launch.onAnswer,
                   response = std::move(response)]() mutable {
        onAnswer(std::move(response));
        self->Finished();
    });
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
    // Requests still waiting for the probe, or for a retry, report now, on this thread.
    _probe->Stop();
    _retries.Stop();
    for (const auto& client : clients) client->CancelAsync();
    // The HTTP thread reports the cancelled ones; it never waits for the main thread, so
    // waiting for it here cannot deadlock.
    {
        std::unique_lock lock(_activeWebClientsLock);
        _allReported.wait(lock, [this] { return _reporting == 0; });
    }
    _answers.Stop();
}

std::size_t DropboxRequestLayer::ActiveRequestCount() {
    std::lock_guard lock(_activeWebClientsLock);
    return _activeWebClientsList.size();
}

}  // namespace DBXSync
