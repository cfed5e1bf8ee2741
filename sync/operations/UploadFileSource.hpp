#pragma once

#include <filesystem>
#include <optional>

#include "platform/net/HttpRequest.hpp"
#include "sync/model/DBXError.hpp"

namespace DBXSync::Operations {

// Opens a local file to upload as a body read while it is sent, never whole, into `body`; or
// returns the error an upload reports for it: LocalPathNotFound when nothing is there,
// LocalFileSystemError when it cannot be opened (a folder among them).
std::optional<Model::DBXError> OpenUploadFile(const std::filesystem::path& localFilePath,
                                              platform::HttpBody& body);

}  // namespace DBXSync::Operations
