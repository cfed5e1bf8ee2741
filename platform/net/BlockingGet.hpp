#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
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

// Which answers count as the page opening.
enum class BlockingGetStatus {
    BelowFourHundred,
    // Any HTTP answer: the server was reached, whatever it thinks of the request.
    Any,
};

struct BlockingGetOutcome {
    bool opened = false;
    // Why it did not open, in the transport's words ("Connection refused", a certificate
    // problem, "HTTP status 404"); empty when it opened.
    std::string failure;

    explicit operator bool() const { return opened; }
};

// Sends an HTTP(S) GET and waits until the response opens: a status that `opensOn` accepts
// has arrived (after following redirects) within the time-out. Only http and https are
// allowed, also for redirects; certificates go through the standard validation. The body is
// not read beyond its first chunk. Any failure, time-out and cancellation included, does not
// open. A CA file, when given, is the authority trusted for the server's certificate instead
// of the system's.
BlockingGetOutcome BlockingGetOpens(const std::string& url, std::chrono::milliseconds timeout,
                                    const std::string& caFile = "",
                                    BlockingGetCancel* cancel = nullptr,
                                    BlockingGetStatus opensOn = BlockingGetStatus::BelowFourHundred);

}  // namespace platform
