#pragma once

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace storetest {

inline constexpr std::size_t kBlock = 4 * 1024 * 1024;

inline std::string Hex(const unsigned char* bytes, std::size_t size) {
    std::string hex;
    char pair[3];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        hex += pair;
    }
    return hex;
}

// The content hash computed here on its own, one block at a time.
inline std::string ExpectedHash(const std::string& bytes) {
    std::string digests;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    for (std::size_t at = 0; at < bytes.size(); at += kBlock) {
        EVP_Digest(bytes.data() + at, std::min(kBlock, bytes.size() - at), digest, &size,
                   EVP_sha256(), nullptr);
        digests.append(reinterpret_cast<const char*>(digest), size);
    }
    EVP_Digest(digests.data(), digests.size(), digest, &size, EVP_sha256(), nullptr);
    return Hex(digest, size);
}

// Bytes that differ from block to block, so that a piece out of place changes the hash.
inline std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31) ^ (i >> 11));
    return bytes;
}

}  // namespace storetest
