/*
 * Reads request bodies through httplib's content reader, either into a string or through a
 * BodyWriter to a file descriptor. HasBody decides first whether there is anything to read; if
 * not, the reader is not called and the result is empty or 0. CheckPayloadSize judges the
 * announced length, while ReceiveBody counts the bytes that arrive and so covers chunked bodies
 * too.
 */
#include "tools/store-server/RequestBody.hpp"

#include <charconv>
#include <stdexcept>
#include <vector>

#include "tools/store-server/ApiError.hpp"
#include "tools/store-server/BodyWriter.hpp"

namespace store {
namespace {

constexpr std::size_t kBatchBytes = 1024 * 1024;

bool IsChunked(const httplib::Request& request) {
    const std::string coding = request.get_header_value("Transfer-Encoding");
    // The header may list several codings, such as "gzip, chunked", so the word is searched for.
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
    // A length that does not fit 64 bits is above whatever limit is set; one equal to the limit
    // passes.
    if (error == std::errc::result_out_of_range || (error == std::errc() && length > limit)) {
        throw PayloadTooLarge();
    }
}

std::uint64_t ReceiveBody(const httplib::Request& request, const httplib::ContentReader& reader,
                          int fd, std::uint64_t offset, std::uint64_t limit,
                          std::initializer_list<ContentHasher*> hashers) {
    if (!HasBody(request)) return 0;
    BodyWriter writer(fd, offset, hashers);
    std::vector<char> batch;
    std::uint64_t received = 0;
    bool tooLarge = false;
    const bool whole = reader([&](const char* data, std::size_t size) {
        // Tested before the piece is added: with a limit of 10 and 8 bytes received, a piece of 2
        // fits and a piece of 3 is refused whole.
        if (received + size > limit) {
            tooLarge = true;
            return false;
        }
        if (batch.capacity() < kBatchBytes) batch.reserve(kBatchBytes);
        batch.insert(batch.end(), data, data + size);
        received += size;
        if (batch.size() >= kBatchBytes) writer.Submit(batch);
        return true;
    });
    // Hands over the last, partly filled batch, and runs before the throws below so that the
    // writer is finished on those paths too.
    const bool written = writer.Finish(batch);
    // Stopping the reader also makes it report failure, so this cause must be tested before
    // `whole`.
    if (tooLarge) throw PayloadTooLarge();
    if (!whole) throw std::runtime_error("the upload's body did not arrive whole");
    if (!written) throw std::runtime_error("cannot write the upload's body");
    return received;
}

}  // namespace store
