#pragma once

#include <openssl/evp.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace store {

// The store's content hash: SHA-256 over the SHA-256 digests of consecutive 4 MiB blocks,
// as 64 lower-case hexadecimal digits.
class ContentHasher {
  public:
    static constexpr std::size_t kBlockSize = 4 * 1024 * 1024;

    ContentHasher();
    // A copy goes on from the same point on its own: an append hashes into a copy that
    // replaces the session's only when the append succeeds.
    ContentHasher(const ContentHasher& other);
    ContentHasher& operator=(const ContentHasher& other);
    ContentHasher(ContentHasher&&) = default;
    ContentHasher& operator=(ContentHasher&&) = default;
    void Update(const void* data, std::size_t size);
    std::string FinishHex();

  private:
    void FinishBlock();

    struct Free {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    std::unique_ptr<EVP_MD_CTX, Free> overall_;
    std::unique_ptr<EVP_MD_CTX, Free> block_;
    std::size_t blockFill_ = 0;
};

std::string ContentHashOfFile(const std::filesystem::path& file);
std::string Sha256Hex(std::string_view bytes);
std::string ToHex(const unsigned char* bytes, std::size_t size);

}  // namespace store
