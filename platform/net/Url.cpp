/*
 * Splits a URL with libcurl's own parser and tells whether a host names the local machine.
 * ParseUrl strips the brackets from an IPv6 host, which is the form inet_pton accepts in
 * IsLoopbackHost. No name is looked up.
 */
#include "platform/net/Url.hpp"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace platform {
namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

std::optional<std::string> Part(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return std::nullopt;
    // curl allocated the text, so it is copied first and then released with curl_free.
    std::string value(text);
    curl_free(text);
    return value;
}

}  // namespace

std::optional<UrlParts> ParseUrl(const std::string& url) {
    std::unique_ptr<CURLU, UrlDeleter> handle(curl_url());
    // Without flags curl does not fill in a missing scheme, so "example.com/a" fails here.
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    std::optional<std::string> scheme = Part(handle.get(), CURLUPART_SCHEME);
    std::optional<std::string> host = Part(handle.get(), CURLUPART_HOST);
    if (!scheme || !host) return std::nullopt;
    std::transform(scheme->begin(), scheme->end(), scheme->begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (host->size() >= 2 && host->front() == '[' && host->back() == ']') {
        *host = host->substr(1, host->size() - 2);
    }
    return UrlParts{std::move(*scheme), std::move(*host)};
}

bool IsLoopbackHost(std::string_view host) {
    const std::string text(host);
    if (strcasecmp(text.c_str(), "localhost") == 0) return true;
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, text.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

}  // namespace platform
