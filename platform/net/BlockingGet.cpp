/*
 * Runs one GET at a time on the calling thread by driving curl's easy handle through a private
 * multi handle. Opens sets every option afresh, Run performs the transfer until it finishes or is
 * cancelled, and Opens then turns curl's result into an outcome. A cancel object is tied to the
 * multi handle only while Run is at work, under its mutex, so that another thread can wake the
 * wait.
 */
#include "platform/net/BlockingGet.hpp"

#include <curl/curl.h>

namespace platform {
namespace {

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Reads a small body to its end, so that the connection can serve the next GET; a large one
// ends the transfer at its first bytes: the response has opened, which is all we ask.
std::size_t DrainSmallBody(char*, std::size_t size, std::size_t count, void* bodyBytes) {
    // The total runs over all chunks. With chunks of 16 KB the fourth makes exactly 65536 and is
    // accepted; the fifth makes 81920, and returning 0 for it has curl stop with
    // CURLE_WRITE_ERROR, which Opens counts as opened.
    auto& received = *static_cast<std::size_t*>(bodyBytes);
    received += size * count;
    return received > BlockingGet::MAX_DRAINED_BODY_BYTES ? 0 : size * count;
}

}  // namespace

void BlockingGetCancel::Cancel() {
    // The flag is set before multi_ is read, while Run sets multi_ before it reads the flag:
    // whichever thread is first, Run sees the flag or gets the wake-up. The mutex keeps multi_
    // from being cleared during the wake-up call.
    cancelled_ = true;
    std::lock_guard lock(mutex_);
    if (multi_ != nullptr) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

BlockingGet::BlockingGet() {
    InitCurlOnce();
    easy_ = curl_easy_init();
    // Its own multi handle, so that a cancellation can wake the wait; its connection cache is
    // what keeps the connection from one GET to the next.
    multi_ = curl_multi_init();
}

BlockingGet::~BlockingGet() {
    if (multi_ != nullptr) curl_multi_cleanup(static_cast<CURLM*>(multi_));
    if (easy_ != nullptr) curl_easy_cleanup(static_cast<CURL*>(easy_));
}

BlockingGetOutcome BlockingGet::Opens(const std::string& url, std::chrono::milliseconds timeout,
                                      const std::string& caFile, BlockingGetCancel* cancel,
                                      BlockingGetStatus opensOn) {
    if (cancel != nullptr && cancel->Cancelled()) return {false, "cancelled"};
    if (easy_ == nullptr || multi_ == nullptr) return {false, "cannot start a transfer"};
    CURL* handle = static_cast<CURL*>(easy_);
    // Options of an earlier GET (its CA file above all) must not carry over.
    curl_easy_reset(handle);
    char errorText[CURL_ERROR_SIZE] = {};
    bodyBytes_ = 0;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // The limit spans the whole transfer, redirects included; curl takes 0 as no time-out at all.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // With this on, a status of 400 or more ends in an error: 404 fails under BelowFourHundred but
    // opens under Any.
    curl_easy_setopt(handle, CURLOPT_FAILONERROR,
                     opensOn == BlockingGetStatus::BelowFourHundred ? 1L : 0L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, DrainSmallBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &bodyBytes_);
    const std::optional<int> result = Run(cancel);
    // The error buffer lives on this stack frame only.
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
    if (!result) return {false, "cancelled"};
    if (*result == CURLE_OK || (*result == CURLE_WRITE_ERROR && bodyBytes_ > 0)) return {true, {}};
    return {false, errorText[0] != '\0' ? std::string(errorText)
                                        : curl_easy_strerror(static_cast<CURLcode>(*result))};
}

std::optional<int> BlockingGet::Run(BlockingGetCancel* cancel) {
    CURLM* multi = static_cast<CURLM*>(multi_);
    CURL* easy = static_cast<CURL*>(easy_);
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) return CURLE_FAILED_INIT;
    if (cancel != nullptr) {
        std::lock_guard lock(cancel->mutex_);
        cancel->multi_ = multi;
    }
    std::optional<int> result;
    for (;;) {
        if (cancel != nullptr && cancel->Cancelled()) break;
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE) result = message->data.result;
        }
        if (result) break;
        // Nothing runs and no result came: without this exit the loop would poll on for nothing.
        if (running == 0) {
            result = CURLE_FAILED_INIT;
            break;
        }
        // Returns early on socket activity or a wake-up; otherwise the flag is read again after a
        // second at most.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    if (cancel != nullptr) {
        std::lock_guard lock(cancel->mutex_);
        // Cleared under the lock, so that a later Cancel cannot touch a multi handle that may be
        // gone by then.
        cancel->multi_ = nullptr;
    }
    // Done for a cancelled transfer too, so that the next GET can add the same easy handle again.
    curl_multi_remove_handle(multi, easy);
    return result;
}

BlockingGetOutcome BlockingGetOpens(const std::string& url, std::chrono::milliseconds timeout,
                                    const std::string& caFile, BlockingGetCancel* cancel,
                                    BlockingGetStatus opensOn) {
    BlockingGet get;
    return get.Opens(url, timeout, caFile, cancel, opensOn);
}

}  // namespace platform
