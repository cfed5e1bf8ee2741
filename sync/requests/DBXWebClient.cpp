/*
 * Puts the time-out on the request, starts it and keeps the handle that CancelAsync later needs.
 */
#include "sync/requests/DBXWebClient.hpp"

#include <chrono>

namespace DBXSync {

void DBXWebClient::Start(platform::HttpRequest request, platform::HttpCompletion onComplete) {
    request.timeout = std::chrono::milliseconds(Timeout);
    _handle = _http.Start(std::move(request), std::move(onComplete));
}

void DBXWebClient::CancelAsync() {
    _http.Cancel(_handle);
}

}  // namespace DBXSync
