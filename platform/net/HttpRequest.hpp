#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

enum class HttpMethod { Get, Post };

struct HttpHeader {
    std::string name;
    std::string value;
};

// Bytes moved so far; a total is -1 while it is unknown (no Content-Length yet, or none at all).
struct HttpProgress {
    std::int64_t downloaded = 0;
    std::int64_t downloadTotal = -1;
    std::int64_t uploaded = 0;
    std::int64_t uploadTotal = 0;
};

// The body of a POST. A borrowed body is sent straight from the caller's memory, which must
// stay alive and unchanged until the request's completion callback has run; an owned body
// travels with the request.
class HttpBody {
  public:
    HttpBody() = default;
    static HttpBody Borrowed(const void* data, std::size_t size);
    static HttpBody Owned(std::string bytes);
    static HttpBody Owned(std::vector<std::uint8_t> bytes);

    const char* Data() const;
    std::size_t Size() const;

  private:
    struct Borrow {
        const char* data;
        std::size_t size;
    };
    std::variant<std::monostate, Borrow, std::string, std::vector<std::uint8_t>> storage_;
};

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::vector<HttpHeader> headers;
    HttpBody body;
    // The request fails with HttpError::Timeout once nothing has been sent or received for this
    // long: waiting for an answer counts, a large transfer that keeps moving does not.
    std::chrono::milliseconds timeout{15000};
    // PEM file of the certificate authorities to trust instead of the system's; empty means the
    // system's. Certificate and host-name validation are always on.
    std::string caFile;
    // Called on the HTTP thread whenever a byte count changes.
    std::function<void(const HttpProgress&)> onProgress;
};

}  // namespace platform
