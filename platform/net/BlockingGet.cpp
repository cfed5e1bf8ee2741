#include "platform/net/BlockingGet.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>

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

bool BlockingGetOpens(const std::string& url, std::chrono::milliseconds timeout,
                      const std::string& caFile) {
    InitCurlOnce();
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) return false;
    bool bodyStarted = false;
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    if (!caFile.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, StopAtFirstChunk);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &bodyStarted);
    const CURLcode result = curl_easy_perform(handle);
    if (result == CURLE_OK) return true;
    return result == CURLE_WRITE_ERROR && bodyStarted;
}

}  // namespace platform
