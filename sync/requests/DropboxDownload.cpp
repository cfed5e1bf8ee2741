#include <memory>
#include <span>
#include <string>

#include "sync/requests/AnnouncedDownload.hpp"
#include "sync/requests/DownloadedFile.hpp"
#include "sync/requests/DropboxRequestLayer.hpp"
#include "sync/requests/HeaderSafeJson.hpp"
#include "sync/requests/ResponseProgress.hpp"
#include "sync/util/DropboxContentHasher.hpp"

namespace DBXSync {
namespace {

using Model::DBXError;
using Model::DBXErrorType;
using Model::DBXFile;

// Why the bytes that arrived are not the file that the metadata describes, if they are not.
std::optional<DBXError> Mismatch(const DBXFile& metadata, std::int64_t length,
                                 const std::function<std::string()>& contentHash) {
    if (length != metadata.filesize) {
        return DBXError("The download holds " + std::to_string(length) +
                            " bytes where its metadata says " + std::to_string(metadata.filesize),
                        DBXErrorType::ParsingError);
    }
    if (metadata.contentHash && *metadata.contentHash != contentHash()) {
        return DBXError(
            "The download's content hash differs from its metadata's " + *metadata.contentHash,
            DBXErrorType::ParsingError);
    }
    return std::nullopt;
}

}  // namespace

DropboxRequestLayer::Launch DropboxRequestLayer::NewDownload(
    std::string url, std::string jsonParameters, ProgressCallback onProgress,
    const std::shared_ptr<AnnouncedDownload>& announced, platform::HttpBodySink destination,
    WebErrorCallback onWebError) const {
    Launch launch =
        NewLaunch(DropboxRequestKind::Download, platform::HttpMethod::Get, std::move(url));
    launch.request.headers.push_back({"Dropbox-API-Arg", HeaderSafeJson(jsonParameters)});
    if (onProgress)
        launch.request.onProgress = ResponseProgress(std::move(onProgress), false, _log);
    // Only an error answer's body stays in the response.
    launch.request.maxBodyBytes = MAX_API_ANSWER_BYTES;
    launch.request.onHead = [announced](const platform::HttpResponse& head) {
        return announced->Read(head);
    };
    launch.request.onBody = [announced, destination = std::move(destination)](
                                const std::uint8_t* data, std::size_t size) {
        return announced->Admit(size) && destination(data, size);
    };
    launch.onWebError = [announced, onWebError = std::move(onWebError)](DBXError error) {
        ReportOutcome(onWebError, announced->Refusal().value_or(std::move(error)));
    };
    return launch;
}

void DropboxRequestLayer::MakeDropboxDownloadRequest(std::string url, std::string jsonParameters,
                                                     std::function<void(DBXFile, Bytes)> onResponse,
                                                     ProgressCallback onProgress,
                                                     WebErrorCallback onWebError) {
    auto announced = std::make_shared<AnnouncedDownload>(_log);
    auto body = std::make_shared<Bytes>();
    Launch launch = NewDownload(
        std::move(url), std::move(jsonParameters), std::move(onProgress), announced,
        [body](const std::uint8_t* data, std::size_t size) {
            body->insert(body->end(), data, data + size);
            return true;
        },
        std::move(onWebError));
    launch.onAnswer = [announced, body, onResponse = std::move(onResponse),
                       onWebError = launch.onWebError](platform::HttpResponse response) {
        if (!announced->Read(response)) return onWebError(*announced->Refusal());
        const DBXFile& metadata = *announced->Metadata();
        if (auto mismatch = Mismatch(metadata, static_cast<std::int64_t>(body->size()), [&] {
                DropboxContentHasher hasher;
                hasher.HashCore(std::span(body->data(), body->size()));
                return DropboxContentHasher::ToHex(hasher.HashFinal());
            })) {
            return onWebError(std::move(*mismatch));
        }
        ReportOutcome(onResponse, metadata, std::move(*body));
    };
    ProbeAndStart(std::move(launch));
}

void DropboxRequestLayer::MakeDropboxDownloadRequest(std::string url, std::string jsonParameters,
                                                     std::filesystem::path destination,
                                                     std::function<void(DBXFile)> onResponse,
                                                     ProgressCallback onProgress,
                                                     WebErrorCallback onWebError, LanePlace lane) {
    auto announced = std::make_shared<AnnouncedDownload>(_log);
    // Made when the answer starts, so that a request that never gets one leaves no file.
    auto file = std::make_shared<std::unique_ptr<DownloadedFile>>();
    auto intoFile = [file, destination](const std::uint8_t* data, std::size_t size) {
        if (!*file) *file = std::make_unique<DownloadedFile>(destination);
        return (*file)->Write(data, size);
    };
    auto discarding = [file, onWebError = std::move(onWebError)](DBXError error) {
        if (*file) {
            if (!(*file)->Failure().empty()) {
                error = DBXError((*file)->Failure(), DBXErrorType::LocalFileSystemError);
            }
            (*file)->Discard();
        }
        ReportOutcome(onWebError, std::move(error));
    };
    Launch launch = NewDownload(std::move(url), std::move(jsonParameters), std::move(onProgress),
                                announced, std::move(intoFile), std::move(discarding));
    launch.onAnswer = [announced, file, destination, onResponse = std::move(onResponse),
                       onWebError = launch.onWebError](platform::HttpResponse response) {
        if (!announced->Read(response)) return onWebError(*announced->Refusal());
        // An empty file sends no body at all.
        if (!*file) *file = std::make_unique<DownloadedFile>(destination);
        DownloadedFile& written = **file;
        if (!written.Finish()) {
            return onWebError(DBXError(written.Failure(), DBXErrorType::LocalFileSystemError));
        }
        if (auto mismatch = Mismatch(*announced->Metadata(), written.Length(),
                                     [&] { return written.ContentHash(); })) {
            return onWebError(std::move(*mismatch));
        }
        ReportOutcome(onResponse, *announced->Metadata());
    };
    launch.lane = std::move(lane);
    ProbeAndStart(std::move(launch));
}

}  // namespace DBXSync
