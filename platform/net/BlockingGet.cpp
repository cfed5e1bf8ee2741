#include "platform/net/BlockingGet.hpp"

#include <curl/curl.h>

#include <memory>
#include <optional>

namespace platform {
namespace {

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Stops the transfer at the first body bytes: the response has opened, which is all we ask.
std::size_t StopAtFirstChunk(char*, std::size_t, std::size_t, void* opened) {
    *static_cast<bool*>(opened) = true;
    return 0;
}

struct EasyDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

}  // namespace

void BlockingGetCancel::Cancel() {
    cancelled_ = true;
    std::lock_guard lock(mutex_);
    if (multi_ != nullptr) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

// Runs one easy handle on a multi handle of its own, so that a cancellation can wake the wait.
class BlockingGetSession {
  public:
    BlockingGetSession(CURL* easy, BlockingGetCancel* cancel)
        : easy_(easy), multi_(curl_multi_init()), cancel_(cancel) {
        curl_multi_add_handle(multi_, easy_);
        if (cancel_ != nullptr) {
            std::lock_guard lock(cancel_->mutex_);
            cancel_->multi_ = multi_;
        }
    }
    ~BlockingGetSession() {
        if (cancel_ != nullptr) {
            std::lock_guard lock(cancel_->mutex_);
            cancel_->multi_ = nullptr;
        }
        curl_multi_remove_handle(multi_, easy_);
        curl_multi_cleanup(multi_);
    }
    BlockingGetSession(const BlockingGetSession&) = delete;
    BlockingGetSession& operator=(const BlockingGetSession&) = delete;

    // curl's result, or none when cancelled first.
    std::optional<CURLcode> Run() {
        for (;;) {
            if (cancel_ != nullptr && cancel_->Cancelled()) return std::nullopt;
            int running = 0;
            if (curl_multi_perform(multi_, &running) != CURLM_OK) return CURLE_FAILED_INIT;
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
                if (message->msg == CURLMSG_DONE) return message->data.result;
            }
            if (running == 0) return CURLE_FAILED_INIT;
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
    }

  private:
    CURL* easy_;
    CURLM* multi_;
    BlockingGetCancel* cancel_;
};

BlockingGetOutcome BlockingGetOpens(const std::string& url, std::chrono::milliseconds timeout,
                                    const std::string& caFile, BlockingGetCancel* cancel,
                                    BlockingGetStatus opensOn) {
    InitCurlOnce();
    if (cancel != nullptr && cancel->Cancelled()) return {false, "cancelled"};
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) return {false, "cannot start a transfer"};
    bool bodyStarted = false;
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, opensOn == BlockingGetStatus::BelowFourHundred ? 1L : 0L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    if (!caFile.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, StopAtFirstChunk);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &bodyStarted);
    std::optional<CURLcode> result;
    {
        BlockingGetSession session(handle, cancel);
        result = session.Run();
    }
    if (!result) return {false, "cancelled"};
    if (*result == CURLE_OK || (*result == CURLE_WRITE_ERROR && bodyStarted)) return {true, {}};
    return {false, errorText[0] != '\0' ? std::string(errorText) : curl_easy_strerror(*result)};
}

}  // namespace platform
