/*
 * Sends an API call as a JSON POST and hands the answer's body on as text. The method only fills a
 * Launch with the body, the size limit and the callbacks; ProbeAndStart takes it from there
 * through the online check, the token, the sending and the retries.
 */
#include <string>

#include "sync/requests/DropboxRequestLayer.hpp"
#include "sync/requests/DropboxSyncLog.hpp"
#include "sync/requests/ResponseProgress.hpp"

namespace DBXSync {

void DropboxRequestLayer::MakeDropboxRequest(std::string url, std::string jsonParameters,
                                             std::function<void(std::string)> onResponse,
                                             ProgressCallback onProgress,
                                             WebErrorCallback onWebError) {
    _log.Log("MakeDropboxRequest url: " + url);
    Launch launch =
        NewLaunch(DropboxRequestKind::ApiCall, platform::HttpMethod::Post, std::move(url));
    launch.request.headers.push_back({"Content-Type", "application/json"});
    launch.request.body = platform::HttpBody::Owned(std::move(jsonParameters));
    launch.request.maxBodyBytes = MAX_API_ANSWER_BYTES;
    // Without a callback the request gets no progress hook.
    if (onProgress) launch.request.onProgress = ResponseProgress(std::move(onProgress), true, _log);
    launch.onWebError = std::move(onWebError);
    launch.onAnswer = [log = _log,
                       onResponse = std::move(onResponse)](platform::HttpResponse response) {
        log.Log("MakeDropboxRequest -> UploadDataCompleted");
        // If onResponse throws a standard exception, it is logged and no error outcome follows.
        ReportOutcome(onResponse, std::string(response.Text()));
    };
    _log.Log("MakeDropboxRequest:client.UploadDataAsync");
    ProbeAndStart(std::move(launch));
}

}  // namespace DBXSync
