/*
 * Gives error names for messages and reads a finished answer: whether it succeeded, one header, or
 * the body as text.
 */
#include "platform/net/HttpResponse.hpp"

#include <algorithm>
#include <cctype>

namespace platform {

const char* HttpErrorName(HttpError error) {
    switch (error) {
        case HttpError::None:
            return "none";
        case HttpError::Timeout:
            return "timeout";
        case HttpError::ConnectFailed:
            return "connect failed";
        case HttpError::TooLarge:
            return "answer too large";
        case HttpError::ConnectionLost:
            return "connection lost";
        case HttpError::Tls:
            return "tls";
        case HttpError::Cancelled:
            return "cancelled";
        case HttpError::InvalidRequest:
            return "invalid request";
        case HttpError::Other:
            return "other";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new one is not handled.
    return "?";
}

bool HttpResponse::Succeeded() const {
    // The status alone is not enough: an answer cut off midway can carry 200 with ConnectionLost.
    return error == HttpError::None && status >= 200 && status < 300;
}

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
    auto sameName = [name](const HttpHeader& header) {
        // Both ends are passed, so lengths must match too: "Content" does not find "Content-Type".
        // The unsigned char parameters keep negative values out of std::tolower.
        return std::equal(
            header.name.begin(), header.name.end(), name.begin(), name.end(),
            [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
    };
    auto found = std::find_if(headers.begin(), headers.end(), sameName);
    if (found == headers.end()) return std::nullopt;
    return found->value;
}

std::string_view HttpResponse::Text() const {
    // The view points into body, so it must not outlive the response or a change to its body.
    return {reinterpret_cast<const char*>(body.data()), body.size()};
}

}  // namespace platform
