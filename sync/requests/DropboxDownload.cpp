/*
 * Downloads a file into memory or straight to a path, and checks it against the metadata in the
 * Dropbox-API-Result header before reporting success. Both overloads start from NewDownload and
 * differ in where the bytes go: one takes the complete body from the response, the other writes
 * chunks through onBody into a DownloadedFile that its callbacks share. In both, onAnswer reads
 * the metadata, compares length and hash, and reports one outcome.
 */
#include <memory>
#include <span>
#include <string>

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
    // The cheap test comes first: 900 bytes against a filesize of 1000 fails without a hash being
    // computed.
    if (length != metadata.filesize) {
        return DBXError("The download holds " + std::to_string(length) +
                            " bytes where its metadata says " + std::to_string(metadata.filesize),
                        DBXErrorType::ParsingError);
    }
    // Metadata without a content hash passes on its length alone. The hash comes as a function so
    // that it is computed only when needed and at most once, which DownloadedFile::ContentHash
    // requires.
    if (metadata.contentHash && *metadata.contentHash != contentHash()) {
        return DBXError("The download's content hash differs from its metadata's " +
                            *metadata.contentHash,
                        DBXErrorType::ParsingError);
    }
    return std::nullopt;
}

}  // namespace

DropboxRequestLayer::Launch DropboxRequestLayer::NewDownload(std::string url,
                                                             std::string jsonParameters,
                                                             ProgressCallback onProgress) const {
    Launch launch =
        NewLaunch(DropboxRequestKind::Download, platform::HttpMethod::Get, std::move(url));
    // The arguments travel in a header because this GET has no body.
    launch.request.headers.push_back({"Dropbox-API-Arg", HeaderSafeJson(jsonParameters)});
    if (onProgress) launch.request.onProgress = ResponseProgress(std::move(onProgress), false, _log);
    return launch;
}

void DropboxRequestLayer::MakeDropboxDownloadRequest(std::string url, std::string jsonParameters,
                                                     std::function<void(DBXFile, Bytes)> onResponse,
                                                     ProgressCallback onProgress,
                                                     WebErrorCallback onWebError) {
    Launch launch = NewDownload(std::move(url), std::move(jsonParameters), std::move(onProgress));
    // Copied, not moved, because the answer handler below also needs it for unreadable metadata or
    // a mismatch.
    launch.onWebError = onWebError;
    launch.onAnswer = [log = _log, onResponse = std::move(onResponse),
                       onWebError = std::move(onWebError)](platform::HttpResponse response) {
        const std::string result = response.Header("Dropbox-API-Result").value_or("");
        log.Log(result);
        std::optional<DBXFile> metadata =
            ReadMetadataOrReport(result, "The download's Dropbox-API-Result header", onWebError);
        // The error has been reported by now, and a second outcome would break the rule of one per
        // request.
        if (!metadata) return;
        const Bytes& body = response.body;
        if (auto mismatch = Mismatch(*metadata, static_cast<std::int64_t>(body.size()), [&] {
                DropboxContentHasher hasher;
                hasher.HashCore(std::span(body.data(), body.size()));
                return DropboxContentHasher::ToHex(hasher.HashFinal());
            })) {
            ReportOutcome(onWebError, std::move(*mismatch));
            return;
        }
        // The bytes are moved to the callback, so a large file is not held twice; `body` refers to
        // a moved-from vector afterwards.
        ReportOutcome(onResponse, std::move(*metadata), std::move(response.body));
    };
    ProbeAndStart(std::move(launch));
}

void DropboxRequestLayer::MakeDropboxDownloadRequest(std::string url, std::string jsonParameters,
                                                     std::filesystem::path destination,
                                                     std::function<void(DBXFile)> onResponse,
                                                     ProgressCallback onProgress,
                                                     WebErrorCallback onWebError) {
    Launch launch = NewDownload(std::move(url), std::move(jsonParameters), std::move(onProgress));
    // Made when the answer starts, so that a request that never gets one leaves no file.
    auto file = std::make_shared<std::unique_ptr<DownloadedFile>>();
    launch.request.maxBodyBytes = MAX_API_ANSWER_BYTES;
    // The shared pointer holds an empty unique_ptr at first, so the error and answer handlers see
    // the file that the first chunk creates here.
    launch.request.onBody = [file, destination](const std::uint8_t* data, std::size_t size) {
        if (!*file) *file = std::make_unique<DownloadedFile>(destination);
        return (*file)->Write(data, size);
    };
    // Wraps the caller's callback so that the partial file is gone before the caller hears of the
    // failure and perhaps tries the same path again.
    launch.onWebError = [file, onWebError](DBXError error) {
        if (*file) {
            // A failed write is the cause and the transfer's own error only its effect, so the
            // text from the file wins.
            if (!(*file)->Failure().empty()) {
                error = DBXError((*file)->Failure(), DBXErrorType::LocalFileSystemError);
            }
            (*file)->Discard();
        }
        ReportOutcome(onWebError, std::move(error));
    };
    // Takes the wrapped handler from launch, which must therefore be set first. With the caller's
    // bare callback, a rejected download would leave its file behind.
    launch.onAnswer = [log = _log, file, destination, onResponse = std::move(onResponse),
                       onWebError = launch.onWebError](platform::HttpResponse response) {
        const std::string result = response.Header("Dropbox-API-Result").value_or("");
        log.Log(result);
        std::optional<DBXFile> metadata =
            ReadMetadataOrReport(result, "The download's Dropbox-API-Result header", onWebError);
        if (!metadata) return;
        // An empty file sends no body at all.
        if (!*file) *file = std::make_unique<DownloadedFile>(destination);
        DownloadedFile& written = **file;
        // Finish comes before the comparison because success promises bytes that are on the disk,
        // not just received.
        if (!written.Finish()) {
            onWebError(DBXError(written.Failure(), DBXErrorType::LocalFileSystemError));
            return;
        }
        if (auto mismatch =
                Mismatch(*metadata, written.Length(), [&] { return written.ContentHash(); })) {
            // Finish has marked the file as kept, so the destructor would leave it; Discard,
            // called inside this handler, removes it.
            onWebError(std::move(*mismatch));
            return;
        }
        ReportOutcome(onResponse, std::move(*metadata));
    };
    ProbeAndStart(std::move(launch));
}

}  // namespace DBXSync
