#include <string>

#include "sync/requests/DropboxRequestLayer.hpp"
#include "sync/requests/HeaderSafeJson.hpp"
#include "sync/requests/ResponseProgress.hpp"

namespace DBXSync {

void DropboxRequestLayer::MakeDropboxContentUploadRequest(
    std::string url, platform::HttpBody body, std::string jsonParameters,
    std::function<void(std::string response)> onResponse, ProgressCallback onProgress,
    WebErrorCallback onWebError) {
    Launch launch =
        NewLaunch(DropboxRequestKind::Upload, platform::HttpMethod::Post, std::move(url));
    launch.request.headers.push_back({"Dropbox-API-Arg", HeaderSafeJson(jsonParameters)});
    launch.request.headers.push_back({"Content-Type", "application/octet-stream"});
    launch.request.body = std::move(body);
    launch.request.maxBodyBytes = MAX_API_ANSWER_BYTES;
    launch.request.onProgress = UploadProgress(std::move(onProgress), _log);
    launch.onWebError = std::move(onWebError);
    launch.onAnswer = [log = _log,
                       onResponse = std::move(onResponse)](platform::HttpResponse response) {
        log.Log("MakeDropboxUploadRequest -> UploadDataCompleted");
        log.Log("MakeDropboxUploadRequest -> no error");
        const std::string_view body = response.Text();
        log.Log(body);
        ReportOutcome(onResponse, std::string(body));
    };
    ProbeAndStart(std::move(launch));
}

}  // namespace DBXSync
