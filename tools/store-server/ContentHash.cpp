/*
 * Computes the block-wise content hash with two SHA-256 states: `block_` takes the bytes of the
 * current block, and `overall_` takes the digest of each closed block. Update may be called with
 * pieces of any size, and FinishHex closes the last block and yields the result. ContentHashOfFile
 * runs a file through the same hasher, while Sha256Hex is a plain SHA-256 without blocks.
 */
#include "tools/store-server/ContentHash.hpp"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace store {

ContentHasher::ContentHasher() : overall_(EVP_MD_CTX_new()), block_(EVP_MD_CTX_new()) {
    if (!overall_ || !block_ || EVP_DigestInit_ex(overall_.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestInit_ex(block_.get(), EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
}

ContentHasher::ContentHasher(const ContentHasher& other)
    : overall_(EVP_MD_CTX_new()), block_(EVP_MD_CTX_new()), blockFill_(other.blockFill_) {
    if (!overall_ || !block_ || EVP_MD_CTX_copy_ex(overall_.get(), other.overall_.get()) != 1 ||
        EVP_MD_CTX_copy_ex(block_.get(), other.block_.get()) != 1) {
        throw std::runtime_error("cannot copy a SHA-256 state");
    }
}

ContentHasher& ContentHasher::operator=(const ContentHasher& other) {
    // The copy is made in a temporary and then moved in, so a copy that throws leaves this hasher
    // as it was.
    if (this != &other) *this = ContentHasher(other);
    return *this;
}

void ContentHasher::Update(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        // A full block is closed only when more bytes follow. For 5 MiB, 4 MiB fill the first
        // block, the next pass closes it and 1 MiB goes into the second.
        if (blockFill_ == kBlockSize) FinishBlock();
        const std::size_t take = std::min(size, kBlockSize - blockFill_);
        EVP_DigestUpdate(block_.get(), bytes, take);
        blockFill_ += take;
        bytes += take;
        size -= take;
    }
}

void ContentHasher::FinishBlock() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(block_.get(), digest, &length);
    EVP_DigestUpdate(overall_.get(), digest, length);
    EVP_DigestInit_ex(block_.get(), EVP_sha256(), nullptr);
    blockFill_ = 0;
}

// This finalises `overall_` without starting it anew, so it may be called once per hasher; copy
// the hasher first to go on hashing.
std::string ContentHasher::FinishHex() {
    // Exactly 4 MiB leaves one full block to close here; empty input adds no block digest at all.
    if (blockFill_ > 0) FinishBlock();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(overall_.get(), digest, &length);
    return ToHex(digest, length);
}

std::string ContentHashOfFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    ContentHasher hasher;
    std::vector<char> buffer(1024 * 1024);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read usually comes up short and ends the loop, but gcount still tells how many
        // bytes it got.
        hasher.Update(buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) throw std::runtime_error("cannot read " + file.string());
    return hasher.FinishHex();
}

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    return ToHex(digest, length);
}

std::string ToHex(const unsigned char* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 0x0F];
    }
    return hex;
}

}  // namespace store
