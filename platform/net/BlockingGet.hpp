#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// Ends a BlockingGet in progress from another thread, at once; one that starts after Cancel
// answers false without sending anything.
class BlockingGetCancel {
  public:
    void Cancel();
    bool Cancelled() const { return cancelled_.load(); }

  private:
    friend class BlockingGet;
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

// Sends HTTP(S) GETs one after another, each waiting until its response opens: a status that
// `opensOn` accepts has arrived (after following redirects) within the time-out. Only http
// and https are allowed, also for redirects; certificates go through the standard validation.
// A CA file, when given, is the authority trusted for the server's certificate instead of the
// system's. Any failure, time-out and cancellation included, does not open.
//
// The connection stays open between the GETs, as HTTP/1.1 keep-alive allows, so that a page
// asked for again and again (an online probe) costs one round trip instead of a new
// connection and handshake each time. A small body is read to its end for that; a body larger
// than MAX_DRAINED_BODY_BYTES is cut off after its first bytes, which costs the connection.
// One thread at a time.
class BlockingGet {
  public:
    static constexpr std::size_t MAX_DRAINED_BODY_BYTES = 64 * 1024;

    BlockingGet();
    ~BlockingGet();
    BlockingGet(const BlockingGet&) = delete;
    BlockingGet& operator=(const BlockingGet&) = delete;

    BlockingGetOutcome Opens(const std::string& url, std::chrono::milliseconds timeout,
                             const std::string& caFile = "", BlockingGetCancel* cancel = nullptr,
                             BlockingGetStatus opensOn = BlockingGetStatus::BelowFourHundred);

  private:
    // curl's result (a CURLcode), or none when cancelled first.
    std::optional<int> Run(BlockingGetCancel* cancel);

    // curl's easy and multi handles: the multi keeps the connection between the GETs.
    void* easy_;
    void* multi_;
    std::size_t bodyBytes_ = 0;
};

// One GET on a connection of its own, as BlockingGet::Opens.
BlockingGetOutcome BlockingGetOpens(const std::string& url, std::chrono::milliseconds timeout,
                                    const std::string& caFile = "",
                                    BlockingGetCancel* cancel = nullptr,
                                    BlockingGetStatus opensOn = BlockingGetStatus::BelowFourHundred);

}  // namespace platform
