/*
 * Hashes a stream on two levels: HashCore fills the current block, FinishBlock passes its digest
 * on to the overall hasher, and HashFinal closes the last block. The data may be fed in pieces of
 * any size without changing the result.
 */
#include "sync/util/DropboxContentHasher.hpp"

#include <algorithm>

DropboxContentHasher::DropboxContentHasher() : blockPos(0) {}

DropboxContentHasher::DropboxContentHasher(platform::Sha256 overall, platform::Sha256 block,
                                           std::int32_t position)
    : overallHasher(std::move(overall)), blockHasher(std::move(block)), blockPos(position) {}

void DropboxContentHasher::Initialize() {
    overallHasher.Reset();
    blockHasher.Reset();
    blockPos = 0;
}

void DropboxContentHasher::HashCore(std::span<const std::uint8_t> input) {
    while (!input.empty()) {
        // A full block is closed only when more data follows, so blockPos may rest at BLOCK_SIZE
        // between calls. Feeding 5 MiB at once takes 4194304 bytes, closes the block, then takes
        // 1048576.
        if (blockPos == BLOCK_SIZE) FinishBlock();
        const auto room = static_cast<std::size_t>(BLOCK_SIZE - blockPos);
        const std::size_t take = std::min(room, input.size());
        blockHasher.Update(input.first(take));
        blockPos += static_cast<std::int32_t>(take);
        input = input.subspan(take);
    }
}

void DropboxContentHasher::FinishBlock() {
    // Relies on Final leaving the block hasher ready for the next block, as nothing resets it
    // here.
    const platform::Sha256::Digest blockDigest = blockHasher.Final();
    overallHasher.Update(blockDigest);
    blockPos = 0;
}

platform::Sha256::Digest DropboxContentHasher::HashFinal() {
    // Without this the last block would be missing from the result. Empty input adds no block
    // digest.
    if (blockPos > 0) FinishBlock();
    return overallHasher.Final();
}

std::string DropboxContentHasher::ToHex(std::span<const std::uint8_t> data) {
    std::string hex;
    hex.reserve(data.size() * 2);
    for (const std::uint8_t byte : data) {
        hex.push_back(HEX_DIGITS[byte >> 4]);
        hex.push_back(HEX_DIGITS[byte & 0xF]);
    }
    return hex;
}
