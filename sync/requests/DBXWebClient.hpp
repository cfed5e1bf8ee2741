#pragma once

#include <cstdint>

#include "platform/net/HttpClient.hpp"

namespace DBXSync {

// The HTTP client of one request: sends it with its own time-out on the process's HTTP layer
// and can cancel it. Bodies go out with their length known, never chunked, and are not copied
// for re-sending. One client serves exactly one request.
class DBXWebClient {
  public:
    explicit DBXWebClient(platform::HttpClient& http) : _http(http) {}

    std::int32_t Timeout = 15000;

    void Start(platform::HttpRequest request, platform::HttpCompletion onComplete);
    // The request then completes as cancelled, unless it has completed already.
    void CancelAsync();

  private:
    platform::HttpClient& _http;
    platform::HttpRequestHandle _handle;
};

}  // namespace DBXSync
