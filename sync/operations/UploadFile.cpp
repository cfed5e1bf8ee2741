#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sync/operations/RemoteOperations.hpp"

namespace DBXSync::Operations {
namespace {

using Model::DBXError;
using Model::DBXErrorType;
using Model::DBXFile;
using Result = DropboxRequestResult<std::shared_ptr<DBXFile>>;

// The whole file; throws std::runtime_error with the reason when it cannot be read.
Bytes ReadWholeFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error(std::strerror(errno));
    struct stat status {};
    int failure = ::fstat(fd, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
    Bytes bytes;
    if (failure == 0 && status.st_size > 0) bytes.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[64 * 1024];
    while (failure == 0) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failure = errno;
        if (got <= 0) break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    ::close(fd);
    if (failure != 0) throw std::runtime_error(std::strerror(failure));
    return bytes;
}

}  // namespace

void UploadFile(const Layer& layer, std::string dropboxPath,
                const std::filesystem::path& localFilePath,
                ResultCallback<std::shared_ptr<DBXFile>> onResult, ProgressCallback onProgress) {
    std::error_code ignored;
    if (!std::filesystem::exists(localFilePath, ignored)) {
        onResult(Result::Error(DBXError("Local file " + localFilePath.string() + " does not exist.",
                                        DBXErrorType::LocalPathNotFound)));
        return;
    }
    Bytes bytes;
    try {
        bytes = ReadWholeFile(localFilePath);
    } catch (const std::exception& e) {
        onResult(Result::Error(
            DBXError("Failed to read local file " + localFilePath.string() + ": " + e.what(),
                     DBXErrorType::LocalFileSystemError)));
        return;
    }
    UploadFile(layer, std::move(dropboxPath), std::move(bytes), std::move(onResult),
               std::move(onProgress));
}

void UploadFile(const Layer& layer, std::string dropboxPath, Bytes bytes,
                ResultCallback<std::shared_ptr<DBXFile>> onResult, ProgressCallback onProgress) {
    layer->MakeDropboxUploadRequest(
        layer->Endpoints().UPLOAD_FILE_ENDPOINT, std::move(bytes),
        DropboxUploadFileRequestParams(std::move(dropboxPath)),
        [layer, onResult](DBXFile metadata) {
            DeliverOnMainThread(layer, onResult,
                                Result(std::make_shared<DBXFile>(std::move(metadata))));
        },
        OnMainThread(layer, std::move(onProgress)),
        [layer, onResult](DBXError error) {
            DeliverOnMainThread(layer, onResult, Result::Error(std::move(error)));
        });
}

}  // namespace DBXSync::Operations
