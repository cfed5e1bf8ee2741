#include <string>

#include "sync/requests/DropboxRequestLayer.hpp"
#include "sync/requests/DropboxSyncLog.hpp"
#include "sync/requests/HeaderSafeJson.hpp"
#include "sync/requests/ResponseProgress.hpp"

namespace DBXSync {

using Model::DBXFile;

void DropboxRequestLayer::MakeDropboxDownloadRequest(std::string url, std::string jsonParameters,
                                                     std::function<void(DBXFile, Bytes)> onResponse,
                                                     ProgressCallback onProgress,
                                                     WebErrorCallback onWebError) {
    Launch launch =
        NewLaunch(DropboxRequestKind::Download, platform::HttpMethod::Get, std::move(url));
    launch.request.headers.push_back({"Dropbox-API-Arg", HeaderSafeJson(jsonParameters)});
    if (onProgress) launch.request.onProgress = ResponseProgress(std::move(onProgress), false, _log);
    launch.onWebError = onWebError;
    launch.onAnswer = [log = _log, onResponse = std::move(onResponse),
                       onWebError = std::move(onWebError)](platform::HttpResponse response) {
        const std::string result = response.Header("Dropbox-API-Result").value_or("");
        log.Log(result);
        std::optional<DBXFile> metadata =
            ReadMetadataOrReport(result, "The download's Dropbox-API-Result header", onWebError);
        if (!metadata) return;
        ReportOutcome(onResponse, std::move(*metadata), std::move(response.body));
    };
    ProbeAndStart(std::move(launch));
}

}  // namespace DBXSync
