#pragma once

#include <httplib.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "tools/store-server/ContentHash.hpp"

namespace store {

// Every body is read by the store's handlers, never by the HTTP server ahead of them, so that a
// POST without Content-Length and without chunked transfer coding, which has no body at all
// (HTTP/1.1, and the form of the API documentation's own curl examples), is answered at once.
bool HasBody(const httplib::Request& request);

// The whole body of a call whose body is held in memory: JSON arguments, fault rules.
std::string ReadBody(const httplib::Request& request, const httplib::ContentReader& reader);

// Throws PayloadTooLarge, before any byte is read, for a body longer than `limit`.
void CheckPayloadSize(const httplib::Request& request, std::uint64_t limit);

// Writes the body to `fd` from `offset` as it arrives, a megabyte at a time, feeding each of
// `hashers` (null ones are skipped); returns its length. Throws PayloadTooLarge once a body
// without a length passes `limit`, std::runtime_error when it did not arrive whole or cannot
// be written.
std::uint64_t ReceiveBody(const httplib::Request& request, const httplib::ContentReader& reader,
                          int fd, std::uint64_t offset, std::uint64_t limit,
                          std::initializer_list<ContentHasher*> hashers);

}  // namespace store
