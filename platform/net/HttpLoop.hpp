#pragma once

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/net/HttpTransfer.hpp"

namespace platform {

// The libcurl multi loop behind HttpClient. Add, Wake and Stop may be called from any thread;
// Run is the HTTP thread's body and returns once Stop has been called and every transfer has
// ended.
class HttpLoop {
  public:
    explicit HttpLoop(long maxConnectionsPerHost);
    ~HttpLoop();
    HttpLoop(const HttpLoop&) = delete;
    HttpLoop& operator=(const HttpLoop&) = delete;

    void Add(std::shared_ptr<HttpTransfer> transfer);
    void Wake();
    void Stop();
    void Run();

  private:
    // Moves newly added transfers into curl; returns true once Stop has been called.
    bool TakePending();
    void EndCancelledAndIdle();
    void CollectFinished();
    int NextWaitMs() const;
    void Remove(CURL* easy);
    void CancelEverything();

    CURLM* multi_ = nullptr;
    CURLSH* share_ = nullptr;

    std::mutex mutex_;
    std::vector<std::shared_ptr<HttpTransfer>> pending_;
    bool stopping_ = false;

    // HTTP thread only.
    std::unordered_map<CURL*, std::shared_ptr<HttpTransfer>> active_;
};

}  // namespace platform
