/*
 * Uploads a local file or a byte buffer to a Dropbox path. Both overloads turn their source into
 * an HTTP body and hand it to Send, which adds the JSON arguments and brings progress and the
 * outcome back to the main thread. A local file that is missing or cannot be opened is reported
 * straight from UploadFile, on the caller's thread, before there is any request.
 */
#include <cerrno>
#include <cstring>
#include <system_error>

#include "sync/operations/RemoteOperations.hpp"

namespace DBXSync::Operations {
namespace {

using Model::DBXError;
using Model::DBXErrorType;
using Model::DBXFile;
using Result = DropboxRequestResult<std::shared_ptr<DBXFile>>;

// The file as a body read while it is sent, never whole; throws std::runtime_error with the
// reason when it cannot be opened.
platform::HttpBody OpenFileBody(const std::filesystem::path& path) {
    std::error_code error;
    // On POSIX a directory can be opened for reading and fails only at the first read, so it is
    // turned away here with that read's error text.
    if (std::filesystem::is_directory(path, error)) throw std::runtime_error(std::strerror(EISDIR));
    try {
        return platform::HttpBody::File(path);
    } catch (const std::system_error& e) {
        // Only the reason is kept, because UploadFile puts the path in front of it.
        throw std::runtime_error(e.code().message());
    }
}

void Send(const Layer& layer, std::string dropboxPath, platform::HttpBody body,
          ResultCallback<std::shared_ptr<DBXFile>> onResult, ProgressCallback onProgress) {
    layer->MakeDropboxUploadRequest(
        layer->Endpoints().UPLOAD_FILE_ENDPOINT, std::move(body),
        JSON::ToJson(DropboxUploadFileRequestParams(std::move(dropboxPath))),
        [layer, onResult](DBXFile metadata) {
            DeliverOnMainThread(layer, onResult,
                                Result(std::make_shared<DBXFile>(std::move(metadata))));
        },
        OnMainThread(layer, std::move(onProgress)),
        [layer, onResult](DBXError error) {
            DeliverOnMainThread(layer, onResult, Result::Error(std::move(error)));
        });
}

}  // namespace

void UploadFile(const Layer& layer, std::string dropboxPath,
                const std::filesystem::path& localFilePath,
                ResultCallback<std::shared_ptr<DBXFile>> onResult, ProgressCallback onProgress) {
    std::error_code ignored;
    // With an error code this answers false instead of throwing, so a path that cannot be examined
    // is reported as not existing too.
    if (!std::filesystem::exists(localFilePath, ignored)) {
        onResult(Result::Error(DBXError("Local file " + localFilePath.string() + " does not exist.",
                                        DBXErrorType::LocalPathNotFound)));
        return;
    }
    platform::HttpBody body;
    try {
        // The file can still vanish after the check above; that ends as LocalFileSystemError, not
        // LocalPathNotFound.
        body = OpenFileBody(localFilePath);
    } catch (const std::exception& e) {
        onResult(Result::Error(
            DBXError("Failed to read local file " + localFilePath.string() + ": " + e.what(),
                     DBXErrorType::LocalFileSystemError)));
        return;
    }
    Send(layer, std::move(dropboxPath), std::move(body), std::move(onResult),
         std::move(onProgress));
}

void UploadFile(const Layer& layer, std::string dropboxPath, Bytes bytes,
                ResultCallback<std::shared_ptr<DBXFile>> onResult, ProgressCallback onProgress) {
    Send(layer, std::move(dropboxPath), platform::HttpBody::Owned(std::move(bytes)),
         std::move(onResult), std::move(onProgress));
}

}  // namespace DBXSync::Operations
