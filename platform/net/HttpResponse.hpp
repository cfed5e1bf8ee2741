#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/HttpRequest.hpp"

namespace platform {

// How a request ended below the HTTP level. None means an answer arrived, whatever its status.
enum class HttpError {
    None,
    Timeout,         // nothing moved for the request's time-out
    ConnectFailed,   // the host could not be resolved or reached
    ConnectionLost,  // the connection broke before the whole answer arrived
    Tls,             // handshake failed or the certificate or host name did not validate
    Cancelled,       // cancelled by handle, or the client was destroyed
    InvalidRequest,  // the request itself is unusable (bad URL, a header with CR or LF)
    TooLarge,        // the answer's body grew beyond the request's bound
    Other,
};

const char* HttpErrorName(HttpError error);

struct HttpResponse {
    HttpError error = HttpError::None;
    // The transport's own description of the failure; empty when error is None.
    std::string errorMessage;
    // 0 when no status line arrived. A ConnectionLost answer may carry the status, headers and
    // part of the body of the answer that was cut off.
    int status = 0;
    std::vector<HttpHeader> headers;
    std::vector<std::uint8_t> body;

    // True for a complete answer with a 2xx status.
    bool Succeeded() const;
    // The first header of that name, compared without regard to case.
    std::optional<std::string> Header(std::string_view name) const;
    std::string_view Text() const;
};

using HttpCompletion = std::function<void(HttpResponse)>;

}  // namespace platform
