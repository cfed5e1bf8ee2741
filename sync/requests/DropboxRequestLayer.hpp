#pragma once

#include <concepts>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/net/HttpClient.hpp"
#include "sync/json/Json.hpp"
#include "sync/model/DBXError.hpp"
#include "sync/model/DBXFile.hpp"
#include "sync/model/DropboxRequestParams.hpp"
#include "sync/requests/DBXWebClient.hpp"
#include "sync/requests/DelayedRuns.hpp"
#include "sync/requests/DropboxSyncLog.hpp"
#include "sync/requests/DropboxSyncSettings.hpp"
#include "sync/requests/RequestFailure.hpp"
#include "sync/requests/RequestLane.hpp"
#include "sync/util/BackgroundWorkers.hpp"
#include "sync/util/MainThreadQueueRunner.hpp"
#include "sync/util/OnlineProbe.hpp"

namespace DBXSync {

class AnnouncedDownload;

using ProgressCallback = std::function<void(double fraction)>;
using WebErrorCallback = std::function<void(Model::DBXError error)>;
using Bytes = std::vector<std::uint8_t>;

template <class Params>
concept RequestParamsRecord = std::derived_from<Params, DropboxRequestParams>;

// The state of one sync client that its background work shares: the token, the endpoints, the
// main-thread queue and the requests in flight. Probe threads and HTTP completions hold it by
// shared pointer, never the component, so they may outlive the component safely. CancelAll
// (the component is going) ends every request still in flight, or still waiting for its
// online probe, as cancelled, and returns once each of them has reported.
//
// The three request primitives each check that the device is online, start the request and
// report exactly one outcome: onResponse or onWebError, once. Outcomes and progress arrive on
// the probe's or the HTTP layer's threads, never on the main thread: failures and progress on
// the HTTP loop, answers on the layer's answer workers, so that what is done with an answer
// (a file flushed and renamed, a copy hashed) never stalls the other transfers.
class DropboxRequestLayer : public std::enable_shared_from_this<DropboxRequestLayer> {
  public:
    // No listing page or metadata record comes near this; a store that sends more is not
    // answering the question.
    static constexpr std::size_t MAX_API_ANSWER_BYTES = 32u * 1024 * 1024;
    // Threads that take the answers off the HTTP loop: a few answers handled at once are
    // plenty, since what they wait for is the disk.
    static constexpr std::size_t ANSWER_WORKERS = 4;

    DropboxRequestLayer(std::string accessToken, const DropboxSyncSettings& settings,
                        std::shared_ptr<MainThreadQueueRunner> mainThreadQueue,
                        platform::HttpClient& http, DropboxSyncLog log);
    DropboxRequestLayer(const DropboxRequestLayer&) = delete;
    DropboxRequestLayer& operator=(const DropboxRequestLayer&) = delete;

    const std::string& DropboxAccessToken() const { return _accessToken; }
    const DropboxEndpoints& Endpoints() const { return _endpoints; }
    const DropboxSyncBounds& Bounds() const { return _bounds; }
    const DropboxSyncLog& Log() const { return _log; }
    // The client's one online probe; every request and the connection watcher share it.
    Utils::OnlineProbe& Probe() { return *_probe; }
    // True once CancelAll has begun: the client is going and no request starts any more.
    bool Cancelled();
    // The NetworkProblem of a probe that found the device offline, naming the probe's host and
    // why it failed.
    Model::DBXError OfflineError(std::string description);
    // Runs `action` on the main thread: at once when called there, else at the next frame.
    void QueueOnMainThread(std::function<void()> action);

    // API call: JSON arguments in the body, the answer's body as text out.
    void MakeDropboxRequest(std::string url, std::string jsonParameters,
                            std::function<void(std::string response)> onResponse,
                            ProgressCallback onProgress, WebErrorCallback onWebError);
    // Download: the file's metadata (from the "Dropbox-API-Result" header) and bytes out.
    // Bytes whose length or content hash disagree with the metadata are a ParsingError; a body
    // ends as one the moment it passes the size the metadata announces.
    void MakeDropboxDownloadRequest(
        std::string url, std::string jsonParameters,
        std::function<void(Model::DBXFile metadata, Bytes data)> onResponse,
        ProgressCallback onProgress, WebErrorCallback onWebError);
    // Download into `destination` as the bytes arrive, never holding the file in memory. On
    // success the file is complete, flushed to the disk and matches the metadata; on any
    // failure it is removed. A file that cannot be written is a LocalFileSystemError. In a
    // lane, the request waits for the one before it, and the next may start once this one's
    // bytes are in, before the file is flushed and `onResponse` runs.
    void MakeDropboxDownloadRequest(std::string url, std::string jsonParameters,
                                    std::filesystem::path destination,
                                    std::function<void(Model::DBXFile metadata)> onResponse,
                                    ProgressCallback onProgress, WebErrorCallback onWebError,
                                    LanePlace lane = {});
    // Upload: the bytes in, the stored file's metadata out.
    void MakeDropboxUploadRequest(std::string url, Bytes dataToUpload, std::string jsonParameters,
                                  std::function<void(Model::DBXFile metadata)> onResponse,
                                  ProgressCallback onProgress, WebErrorCallback onWebError);
    // Upload of any body, a file read as it is sent among them.
    void MakeDropboxUploadRequest(std::string url, platform::HttpBody body,
                                  std::string jsonParameters,
                                  std::function<void(Model::DBXFile metadata)> onResponse,
                                  ProgressCallback onProgress, WebErrorCallback onWebError);
    // Upload of any body whose answer is not file metadata, such as a call of an upload
    // session: the answer's body as text out.
    void MakeDropboxContentUploadRequest(std::string url, platform::HttpBody body,
                                         std::string jsonParameters,
                                         std::function<void(std::string response)> onResponse,
                                         ProgressCallback onProgress, WebErrorCallback onWebError);

    template <RequestParamsRecord Params>
    void MakeDropboxRequest(std::string url, const Params& parameters,
                            std::function<void(std::string response)> onResponse,
                            ProgressCallback onProgress, WebErrorCallback onWebError) {
        MakeDropboxRequest(std::move(url), JSON::ToJson(parameters), std::move(onResponse),
                           std::move(onProgress), std::move(onWebError));
    }
    template <RequestParamsRecord Params>
    void MakeDropboxDownloadRequest(
        std::string url, const Params& parameters,
        std::function<void(Model::DBXFile metadata, Bytes data)> onResponse,
        ProgressCallback onProgress, WebErrorCallback onWebError) {
        MakeDropboxDownloadRequest(std::move(url), JSON::ToJson(parameters), std::move(onResponse),
                                   std::move(onProgress), std::move(onWebError));
    }
    template <RequestParamsRecord Params>
    void MakeDropboxDownloadRequest(std::string url, const Params& parameters,
                                    std::filesystem::path destination,
                                    std::function<void(Model::DBXFile metadata)> onResponse,
                                    ProgressCallback onProgress, WebErrorCallback onWebError,
                                    LanePlace lane = {}) {
        MakeDropboxDownloadRequest(std::move(url), JSON::ToJson(parameters), std::move(destination),
                                   std::move(onResponse), std::move(onProgress),
                                   std::move(onWebError), std::move(lane));
    }
    template <RequestParamsRecord Params>
    void MakeDropboxUploadRequest(std::string url, Bytes dataToUpload, const Params& parameters,
                                  std::function<void(Model::DBXFile metadata)> onResponse,
                                  ProgressCallback onProgress, WebErrorCallback onWebError) {
        MakeDropboxUploadRequest(std::move(url), std::move(dataToUpload), JSON::ToJson(parameters),
                                 std::move(onResponse), std::move(onProgress),
                                 std::move(onWebError));
    }

    // The file metadata in `json`, or none after reporting a ParsingError that names `source`.
    static std::optional<Model::DBXFile> ReadMetadataOrReport(std::string_view json,
                                                              std::string_view source,
                                                              const WebErrorCallback& onWebError);

    // Cancels every request in flight and makes later ones end as cancelled; the HTTP layer is
    // not used again. Returns once every request started before has reported its outcome.
    // Called when the component is destroyed, on the main thread.
    void CancelAll();
    // Requests started and not yet completed.
    std::size_t ActiveRequestCount();

  private:
    struct Launch {
        DropboxRequestKind kind = DropboxRequestKind::ApiCall;
        std::string url;
        platform::HttpRequest request;
        WebErrorCallback onWebError;
        // Gets a 2xx answer that arrived whole.
        std::function<void(platform::HttpResponse response)> onAnswer;
        // Sends made so far, and the request to send again when retries are on.
        int attempt = 0;
        std::optional<platform::HttpRequest> retryRequest;
        // A request in a lane starts when the one before it has ended, and leaves the lane
        // when it has ended itself, retries included.
        LanePlace lane;
    };

    static Launch NewLaunch(DropboxRequestKind kind, platform::HttpMethod method, std::string url);
    // A download whose body goes to `destination` while it keeps to the size that `announced`
    // reads from the answer; a refusal of `announced` is the error reported.
    Launch NewDownload(std::string url, std::string jsonParameters, ProgressCallback onProgress,
                       const std::shared_ptr<AnnouncedDownload>& announced,
                       platform::HttpBodySink destination, WebErrorCallback onWebError) const;
    // Probes, then starts the request on the probe's thread, or enters it in its lane.
    void ProbeAndStart(Launch launch);
    static void LeaveLane(const Launch& launch);
    // `counted` tells that the request already counts as waiting to report (a retry).
    void Start(Launch launch, bool counted = false);
    // Sends a 429 or 503 answer's request again after its wait; false when it is not retried.
    bool ScheduleRetry(const Launch& launch, const platform::HttpResponse& response);
    void Complete(const std::shared_ptr<DBXWebClient>& client, const Launch& launch,
                  platform::HttpResponse response);
    void Finished();
    platform::HttpHeader Authorization() const;

    const std::string _accessToken;
    const DropboxEndpoints _endpoints;
    const DropboxSyncBounds _bounds;
    const std::string _caFile;
    const std::int32_t _timeoutMs;
    const std::int32_t _maxRetries;
    const std::shared_ptr<MainThreadQueueRunner> _mainThreadQueueRunner;
    const DropboxSyncLog _log;
    const std::unique_ptr<Utils::OnlineProbe> _probe;
    DelayedRuns _retries;
    Utils::BackgroundWorkers _answers{ANSWER_WORKERS};

    std::mutex _activeWebClientsLock;
    std::vector<std::shared_ptr<DBXWebClient>> _activeWebClientsList;
    // Started requests whose outcome has not been reported yet.
    int _reporting = 0;
    std::condition_variable _allReported;
    bool _cancelled = false;
    // Null once CancelAll has run; the component keeps the layer alive until then.
    platform::HttpClient* _http;
};

// Calls one outcome callback of a request, keeping a failure it raises inside it: a request
// reports exactly one outcome, whatever its callbacks do.
template <class Callback, class... Args>
void ReportOutcome(const Callback& callback, Args&&... args) {
    if (!callback) return;
    try {
        callback(std::forward<Args>(args)...);
    } catch (const std::exception& e) {
        platform::Log::Exception(platform::LogCategory::Sync,
                                 std::string("request callback failed: ") + e.what());
    }
}

}  // namespace DBXSync
