#include <string>

#include "sync/requests/DropboxRequestLayer.hpp"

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
    MakeDropboxContentUploadRequest(
        std::move(url), std::move(body), std::move(jsonParameters),
        [onResponse = std::move(onResponse), onWebError](std::string response) {
            std::optional<DBXFile> metadata =
                ReadMetadataOrReport(response, "The upload's answer", onWebError);
            if (metadata) ReportOutcome(onResponse, std::move(*metadata));
        },
        std::move(onProgress), onWebError);
}

}  // namespace DBXSync
