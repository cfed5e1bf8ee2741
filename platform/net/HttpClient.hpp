#pragma once

#include <memory>
#include <thread>
#include <utility>

#include "platform/net/HttpRequest.hpp"
#include "platform/net/HttpResponse.hpp"

namespace platform {

class HttpLoop;
class HttpTransfer;

// Names one started request, for cancelling it. Holding a handle keeps nothing alive.
class HttpRequestHandle {
  public:
    HttpRequestHandle() = default;

  private:
    friend class HttpClient;
    explicit HttpRequestHandle(std::weak_ptr<HttpTransfer> transfer)
        : transfer_(std::move(transfer)) {}
    std::weak_ptr<HttpTransfer> transfer_;
};

struct HttpClientOptions {
    long maxConnectionsPerHost = 20;
};

// Asynchronous HTTP(S) client: one thread runs every request on a libcurl multi loop.
// Each started request completes exactly once, on the HTTP thread, through its callback:
// with the answer (any status), or with the transport failure, or as cancelled.
// Callbacks may start and cancel requests; they must not destroy the client.
class HttpClient {
  public:
    explicit HttpClient(HttpClientOptions options = {});
    // Ends every outstanding request as cancelled (their callbacks run before it returns),
    // then joins the HTTP thread.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpRequestHandle Start(HttpRequest request, HttpCompletion onComplete);
    // A request that has not completed yet completes as cancelled; otherwise nothing happens.
    void Cancel(const HttpRequestHandle& handle);

  private:
    std::unique_ptr<HttpLoop> loop_;
    std::thread thread_;
};

}  // namespace platform
