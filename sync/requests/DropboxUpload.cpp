/*
 * Sends an upload as one POST whose body is the raw data and whose JSON parameters travel in a
 * header. Both overloads meet in the one taking an HttpBody, which fills a launch with the
 * request, its progress handler and its callbacks and then gives it to ProbeAndStart. When the
 * answer comes, its text is read as file metadata, and onResponse runs only if that reading yields
 * some.
 */
#include <string>

#include "sync/requests/DropboxRequestLayer.hpp"
#include "sync/requests/DropboxSyncLog.hpp"
#include "sync/requests/HeaderSafeJson.hpp"
#include "sync/requests/ResponseProgress.hpp"

namespace DBXSync {

using Model::DBXFile;

void DropboxRequestLayer::MakeDropboxUploadRequest(std::string url, Bytes dataToUpload,
                                                   std::string jsonParameters,
                                                   std::function<void(DBXFile)> onResponse,
                                                   ProgressCallback onProgress,
                                                   WebErrorCallback onWebError) {
    MakeDropboxUploadRequest(std::move(url), platform::HttpBody::Owned(std::move(dataToUpload)),
                             std::move(jsonParameters), std::move(onResponse),
                             std::move(onProgress), std::move(onWebError));
}

void DropboxRequestLayer::MakeDropboxUploadRequest(std::string url, platform::HttpBody body,
                                                   std::string jsonParameters,
                                                   std::function<void(DBXFile)> onResponse,
                                                   ProgressCallback onProgress,
                                                   WebErrorCallback onWebError) {
    Launch launch =
        NewLaunch(DropboxRequestKind::Upload, platform::HttpMethod::Post, std::move(url));
    // The body is taken up by the data, so the parameters need a header, and a file name in them
    // may hold characters that a header can't carry unescaped.
    launch.request.headers.push_back({"Dropbox-API-Arg", HeaderSafeJson(jsonParameters)});
    launch.request.headers.push_back({"Content-Type", "application/octet-stream"});
    launch.request.body = std::move(body);
    launch.request.maxBodyBytes = MAX_API_ANSWER_BYTES;
    launch.request.onProgress = UploadProgress(std::move(onProgress), _log);
    // Copied here because the answer handler below takes the original by move; in the reverse
    // order the launch would get a moved-from callback.
    launch.onWebError = onWebError;
    // The handler owns its log and callbacks, so it doesn't depend on this call's arguments still
    // existing when the answer arrives.
    launch.onAnswer = [log = _log, onResponse = std::move(onResponse),
                       onWebError = std::move(onWebError)](platform::HttpResponse response) {
        log.Log("MakeDropboxUploadRequest -> UploadDataCompleted");
        log.Log("MakeDropboxUploadRequest -> no error");
        const std::string_view body = response.Text();
        log.Log(body);
        std::optional<DBXFile> metadata =
            ReadMetadataOrReport(body, "The upload's answer", onWebError);
        if (!metadata) return;
        ReportOutcome(onResponse, std::move(*metadata));
    };
    // The launch is moved away here, so all its fields have to be set above.
    ProbeAndStart(std::move(launch));
}

}  // namespace DBXSync
