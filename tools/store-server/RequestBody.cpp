#include "tools/store-server/RequestBody.hpp"

#include <unistd.h>

#include <charconv>
#include <stdexcept>
#include <vector>

#include "tools/store-server/ApiError.hpp"

namespace store {
namespace {

constexpr std::size_t kBatchBytes = 1024 * 1024;

bool IsChunked(const httplib::Request& request) {
    const std::string coding = request.get_header_value("Transfer-Encoding");
    return coding.find("chunked") != std::string::npos;
}

}  // namespace

bool HasBody(const httplib::Request& request) {
    return request.has_header("Content-Length") || IsChunked(request);
}

std::string ReadBody(const httplib::Request& request, const httplib::ContentReader& reader) {
    std::string body;
    if (!HasBody(request)) return body;
    const bool whole = reader([&body](const char* data, std::size_t size) {
        body.append(data, size);
        return true;
    });
    if (!whole) throw BadRequest("the request's body did not arrive whole");
    return body;
}

void CheckPayloadSize(const httplib::Request& request, std::uint64_t limit) {
    if (!request.has_header("Content-Length")) return;
    const std::string text = request.get_header_value("Content-Length");
    std::uint64_t length = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    if (error == std::errc::result_out_of_range || (error == std::errc() && length > limit)) {
        throw PayloadTooLarge();
    }
}

std::uint64_t ReceiveBody(const httplib::Request& request, const httplib::ContentReader& reader,
                          int fd, std::uint64_t offset, std::uint64_t limit,
                          std::initializer_list<ContentHasher*> hashers) {
    if (!HasBody(request)) return 0;
    std::vector<char> pending;
    pending.reserve(kBatchBytes);
    std::uint64_t received = 0;
    bool written = true;
    bool tooLarge = false;
    auto flush = [&] {
        for (std::size_t done = 0; written && done < pending.size();) {
            const ssize_t wrote =
                ::pwrite(fd, pending.data() + done, pending.size() - done,
                         static_cast<off_t>(offset + received - pending.size() + done));
            written = wrote > 0;
            done += written ? static_cast<std::size_t>(wrote) : 0;
        }
        pending.clear();
    };
    const bool whole = reader([&](const char* data, std::size_t size) {
        if (received + size > limit) {
            tooLarge = true;
            return false;
        }
        for (ContentHasher* hasher : hashers) {
            if (hasher != nullptr) hasher->Update(data, size);
        }
        pending.insert(pending.end(), data, data + size);
        received += size;
        if (pending.size() >= kBatchBytes) flush();
        return written;
    });
    flush();
    if (tooLarge) throw PayloadTooLarge();
    if (!whole) throw std::runtime_error("the upload's body did not arrive whole");
    if (!written) throw std::runtime_error("cannot write the upload's body");
    return received;
}

}  // namespace store
