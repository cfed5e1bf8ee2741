#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/crypto/Sha256.hpp"

// The store's content hash: the data cut into 4 MiB blocks, each block hashed with SHA-256,
// and the SHA-256 of the concatenated block digests as the result. Streams: only the current
// block's hasher state is held, never the block itself.
class DropboxContentHasher {
  public:
    static constexpr std::int32_t BLOCK_SIZE = 4194304;
    static constexpr std::string_view HEX_DIGITS = "0123456789abcdef";
    static constexpr int HASH_SIZE_BITS = 256;

    DropboxContentHasher();
    // Continues from hashers already fed: `blockPos` bytes of the current block are in
    // `blockHasher`.
    DropboxContentHasher(platform::Sha256 overallHasher, platform::Sha256 blockHasher,
                         std::int32_t blockPos);

    void Initialize();
    void HashCore(std::span<const std::uint8_t> input);
    // The hash of everything fed; the hasher then starts over.
    platform::Sha256::Digest HashFinal();

    static std::string ToHex(std::span<const std::uint8_t> data);

  private:
    void FinishBlock();

    platform::Sha256 overallHasher;
    platform::Sha256 blockHasher;
    std::int32_t blockPos;
};
