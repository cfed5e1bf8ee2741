#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/FileDescriptor.hpp"

namespace platform {

struct HttpResponse;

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
// travels with the request (copies of the body share its bytes); a file body is read from the open
// file as it is sent, never whole.
class HttpBody {
  public:
    HttpBody() = default;
    static HttpBody Borrowed(const void* data, std::size_t size);
    static HttpBody Owned(std::string bytes);
    static HttpBody Owned(std::vector<std::uint8_t> bytes);
    // Throws std::system_error when the file cannot be opened or its size read.
    static HttpBody File(const std::filesystem::path& path);

    // `length` bytes of this file body from `offset`, read from the same open file: a file
    // sent in pieces, each read as it is sent. Throws std::invalid_argument for a body that is
    // not a file's, or a range beyond its end.
    HttpBody Slice(std::size_t offset, std::size_t length) const;

    std::size_t Size() const;
    // Copies up to `length` bytes from `offset` into `buffer`; the count copied, or -1 when
    // the file cannot be read.
    long long ReadAt(std::size_t offset, char* buffer, std::size_t length) const;

  private:
    struct Borrow {
        const char* data;
        std::size_t size;
    };
    struct OpenFile {
        std::shared_ptr<const FileDescriptor> fd;
        std::size_t size;
        std::size_t start = 0;  // where in the file the body begins
    };
    using OwnedText = std::shared_ptr<const std::string>;
    using OwnedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;
    std::variant<std::monostate, Borrow, OwnedText, OwnedBytes, OpenFile> storage_;
};

// Takes the body of a 2xx answer as it arrives, instead of the response keeping it; returning
// false ends the transfer (HttpError::Other).
using HttpBodySink = std::function<bool(const std::uint8_t* data, std::size_t size)>;

// The least a transfer must move while a body moves (the request's on its way out, or the
// answer's after its headers): `bytesPerSecond` on average over each `window`, else it fails
// with HttpError::Timeout. A peer that drips its bytes never goes idle; this ends it. A floor of
// 0 bytes a second is none.
struct HttpRateFloor {
    std::uint64_t bytesPerSecond = 1;
    std::chrono::milliseconds window{15000};
};

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::vector<HttpHeader> headers;
    HttpBody body;
    // The answer's headers must arrive within this long after the request is sent (sending a
    // body counts as long as it moves); after that the transfer fails with HttpError::Timeout
    // once it goes this long without a byte.
    std::chrono::milliseconds timeout{15000};
    HttpRateFloor rateFloor;
    // An answer body kept in memory that grows beyond this fails with HttpError::TooLarge;
    // 0 is no bound.
    std::size_t maxBodyBytes = 0;
    // When set, called once the status and headers of a 2xx answer are in, before any byte of
    // its body; returning false ends the transfer there (HttpError::Other).
    std::function<bool(const HttpResponse& head)> onHead;
    // When set, receives the body of a 2xx answer; error answers stay in the response.
    HttpBodySink onBody;
    // PEM file of the certificate authorities to trust instead of the system's; empty means the
    // system's. Certificate and host-name validation are always on.
    std::string caFile;
    // Called on the HTTP thread whenever a byte count changes.
    std::function<void(const HttpProgress&)> onProgress;
};

}  // namespace platform
