#pragma once

#include <optional>
#include <string_view>

#include "platform/net/HttpResponse.hpp"
#include "sync/model/DBXError.hpp"
#include "sync/requests/DropboxSyncLog.hpp"

namespace DBXSync {

enum class DropboxRequestKind { ApiCall, Download, Upload };

// What a finished request reports when it did not succeed, or nothing for a 2xx answer that
// arrived whole. `cancelled` tells that the client was destroyed meanwhile: then every request
// ends as cancelled, whatever the HTTP layer made of it. `url` names the request in the trace
// of an unexpected failure.
std::optional<Model::DBXError> RequestFailure(DropboxRequestKind kind,
                                              const platform::HttpResponse& response,
                                              bool cancelled, std::string_view url,
                                              const DropboxSyncLog& log = DropboxSyncLog());

// The error of a request cancelled before it could start.
Model::DBXError CancelledError(DropboxRequestKind kind);

}  // namespace DBXSync
