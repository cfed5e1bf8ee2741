#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct UrlParts {
    std::string scheme;  // lower case, e.g. "https"
    std::string host;    // as written, an IPv6 address without its brackets
};

// The scheme and host of an absolute URL, or none when it does not parse as one.
std::optional<UrlParts> ParseUrl(const std::string& url);

// "localhost", an IPv4 address in 127.0.0.0/8, or the IPv6 address ::1.
bool IsLoopbackHost(std::string_view host);

}  // namespace platform
