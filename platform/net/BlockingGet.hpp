#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

namespace platform {

// Ends a BlockingGetOpens in progress from another thread, at once; one that starts after
// Cancel answers false without sending anything.
class BlockingGetCancel {
  public:
    void Cancel();
    bool Cancelled() const { return cancelled_.load(); }

  private:
    friend class BlockingGetSession;
    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;
    void* multi_ = nullptr;  // the wait in progress, woken by Cancel
};

// Sends an HTTP(S) GET and waits until the response opens: a status below 400 has arrived
// (after following redirects) within the time-out. Only http and https are allowed, also
// for redirects; certificates go through the standard validation. The body is not read
// beyond its first chunk. Any failure, time-out and cancellation included, answers false. A
// CA file, when given, is the authority trusted for the server's certificate instead of the
// system's.
bool BlockingGetOpens(const std::string& url, std::chrono::milliseconds timeout,
                      const std::string& caFile = "", BlockingGetCancel* cancel = nullptr);

}  // namespace platform
