/*
 * Checks the SHA-256 hasher against published digests, both in one call and fed in pieces. Hex
 * turns a digest into lower-case text for comparison, and Bytes views text as raw bytes without
 * copying it, so the text must outlive the span.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/crypto/Sha256.hpp"

namespace {

using platform::Sha256;

std::string Hex(const Sha256::Digest& digest) {
    std::string hex;
    for (const std::uint8_t byte : digest) {
        hex += "0123456789abcdef"[byte >> 4];
        hex += "0123456789abcdef"[byte & 0xF];
    }
    return hex;
}

std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(Hex(Sha256::Of({})),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Hex(Sha256::Of(Bytes("abc"))),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Sha256, FeedsIncrementallyAndStartsOverAfterFinal) {
    const std::string_view text = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    Sha256 hasher;
    // The 56 characters go in as eleven pieces of five and one of a single byte. With the padding
    // byte and the 8-byte length they need 65 bytes, so Final has to spill into a second 64-byte
    // block.
    for (std::size_t at = 0; at < text.size(); at += 5) hasher.Update(Bytes(text.substr(at, 5)));
    EXPECT_EQ(Hex(hasher.Final()),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    hasher.Update(Bytes("abc"));
    EXPECT_EQ(hasher.Final(), Sha256::Of(Bytes("abc")));
    hasher.Update(Bytes("x"));
    // Discards the pending "x"; the digest must equal that of empty input.
    hasher.Reset();
    EXPECT_EQ(hasher.Final(), Sha256::Of({}));
    Sha256 moved = std::move(hasher);
    moved.Update(Bytes("abc"));
    EXPECT_EQ(moved.Final(), Sha256::Of(Bytes("abc")));
}

}  // namespace
