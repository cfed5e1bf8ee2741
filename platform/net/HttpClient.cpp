/*
 * Passes requests to an HttpLoop running on its own thread; starting and cancelling only queue or
 * flag work and wake that thread.
 */
#include "platform/net/HttpClient.hpp"

#include <utility>

#include "platform/net/HttpLoop.hpp"
#include "platform/net/HttpTransfer.hpp"

namespace platform {

// The thread uses the loop at once, so loop_ must stay declared before thread_.
HttpClient::HttpClient(HttpClientOptions options)
    : loop_(std::make_unique<HttpLoop>(options.maxConnectionsPerHost)),
      thread_([loop = loop_.get()] { loop->Run(); }) {}

HttpClient::~HttpClient() {
    loop_->Stop();
    thread_.join();
}

HttpRequestHandle HttpClient::Start(HttpRequest request, HttpCompletion onComplete) {
    auto transfer = std::make_shared<HttpTransfer>(std::move(request), std::move(onComplete));
    HttpRequestHandle handle(transfer);
    loop_->Add(std::move(transfer));
    return handle;
}

void HttpClient::Cancel(const HttpRequestHandle& handle) {
    // Once the transfer is gone the lock yields null, and a late cancel does nothing.
    if (const auto transfer = handle.transfer_.lock()) {
        transfer->RequestCancel();
        loop_->Wake();
    }
}

}  // namespace platform
