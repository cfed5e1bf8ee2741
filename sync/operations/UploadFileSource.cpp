#include "sync/operations/UploadFileSource.hpp"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace DBXSync::Operations {

using Model::DBXError;
using Model::DBXErrorType;

std::optional<DBXError> OpenUploadFile(const std::filesystem::path& localFilePath,
                                       platform::HttpBody& body) {
    std::error_code ignored;
    if (!std::filesystem::exists(localFilePath, ignored)) {
        return DBXError("Local file " + localFilePath.string() + " does not exist.",
                        DBXErrorType::LocalPathNotFound);
    }
    const auto unreadable = [&](const std::string& reason) {
        return DBXError("Failed to read local file " + localFilePath.string() + ": " + reason,
                        DBXErrorType::LocalFileSystemError);
    };
    if (std::filesystem::is_directory(localFilePath, ignored)) {
        return unreadable(std::strerror(EISDIR));
    }
    try {
        body = platform::HttpBody::File(localFilePath);
    } catch (const std::system_error& e) {
        return unreadable(e.code().message());
    }
    return std::nullopt;
}

}  // namespace DBXSync::Operations
