#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/net/HttpRequest.hpp"
#include "platform/net/HttpResponse.hpp"

namespace platform {

// One request on its libcurl easy handle. Everything but RequestCancel runs on the HTTP
// thread; the loop keeps the transfer alive while curl holds pointers into it.
class HttpTransfer {
  public:
    using Clock = std::chrono::steady_clock;

    HttpTransfer(HttpRequest request, HttpCompletion onComplete);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Builds the easy handle. On failure the transfer has already completed with the reason.
    bool Prepare(CURLSH* share);
    CURL* Easy() const { return easy_; }

    void RequestCancel() { cancelRequested_ = true; }
    bool CancelRequested() const { return cancelRequested_; }
    // The next moment at which Overdue may end this transfer; nothing while the request waits
    // for a connection (curl's own connect time-out covers connecting).
    std::optional<Clock::time_point> NextDeadline() const;
    // Why the transfer must end at `now`, if it must: its time-out has passed, or its last rate
    // window has closed below the floor. Otherwise a closed window gives way to the next one.
    std::optional<std::string> Overdue(Clock::time_point now);

    // Ends the transfer with curl's outcome, or with an error of our own.
    void Finish(CURLcode code);
    void Fail(HttpError error, std::string message);

  private:
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnSend(char* buffer, size_t size, size_t count, void* self);
    static int OnRewind(void* self, curl_off_t offset, int origin);
    static int OnConnected(void* self, char* remoteIp, char* localIp, int remotePort,
                           int localPort);
    static int OnProgress(void* self, curl_off_t downloadTotal, curl_off_t downloaded,
                          curl_off_t uploadTotal, curl_off_t uploaded);
    bool SetHeaders();
    // Ends the headers of the answer; false when its head is refused.
    bool HeadersDone();
    std::optional<Clock::time_point> IdleDeadline() const;
    // True while a body moves, the request's or the answer's, and the rate floor holds.
    bool BodyMoving() const;
    void StartRateWindow(Clock::time_point now);
    void Complete(HttpResponse response);

    HttpRequest request_;
    HttpCompletion onComplete_;
    CURL* easy_ = nullptr;
    curl_slist* headerList_ = nullptr;
    char errorText_[CURL_ERROR_SIZE] = {};
    std::atomic<bool> cancelRequested_{false};
    bool completed_ = false;
    bool connected_ = false;
    bool interim_ = false;
    bool headersDone_ = false;
    bool tooLarge_ = false;
    std::string bodyRefused_;
    Clock::time_point lastActivity_;
    Clock::time_point requestSentAt_;
    Clock::time_point rateWindowStart_;
    std::uint64_t rateWindowBytes_ = 0;
    size_t sent_ = 0;
    HttpProgress progress_;
    HttpResponse response_;
};

}  // namespace platform
