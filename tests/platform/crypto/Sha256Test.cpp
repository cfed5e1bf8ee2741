/*
 * Compares Sha256 with known digests, fed whole or in pieces, and checks that a hasher can be used
 * again after Final, Reset and a move. On 64-bit ARM it also checks that OpenSSL has detected the
 * processor's SHA-2 instructions.
 */
#include <gtest/gtest.h>

#include <openssl/crypto.h>

#include <cstdlib>
#include <string>
#include <string_view>

#if defined(__aarch64__)
#include <asm/hwcap.h>
#include <sys/auxv.h>
#endif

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

// The span points into the caller's text without copying, so the text must outlive it.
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
    // The 56 bytes go in as eleven pieces of five and a last one of one byte. With its padding the
    // message no longer fits one 64-byte block, so Final has to process two.
    for (std::size_t at = 0; at < text.size(); at += 5) hasher.Update(Bytes(text.substr(at, 5)));
    EXPECT_EQ(Hex(hasher.Final()),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    hasher.Update(Bytes("abc"));
    EXPECT_EQ(hasher.Final(), Sha256::Of(Bytes("abc")));
    hasher.Update(Bytes("x"));
    hasher.Reset();
    // Equal to the digest of no input, so Reset has dropped the pending "x".
    EXPECT_EQ(hasher.Final(), Sha256::Of({}));
    Sha256 moved = std::move(hasher);
    moved.Update(Bytes("abc"));
    EXPECT_EQ(moved.Final(), Sha256::Of(Bytes("abc")));
}

#if defined(__aarch64__)
// Hashing is most of what a sync of large files costs. OpenSSL picks its SHA-256 code at run
// time; on an ARM processor with the SHA-2 instructions its capability word must show them.
TEST(Sha256, UsesTheArmSha2InstructionsWhereTheProcessorHasThem) {
    if ((getauxval(AT_HWCAP) & HWCAP_SHA2) == 0) GTEST_SKIP() << "no SHA-2 instructions here";
    const std::string info = OpenSSL_version(OPENSSL_CPU_INFO);  // "CPUINFO: OPENSSL_armcap=0x.."
    const std::size_t at = info.find("OPENSSL_armcap=");
    ASSERT_NE(at, std::string::npos) << info;
    constexpr unsigned long ARMV8_SHA256 = 1ul << 4;  // openssl's arm_arch.h
    // 15 is the length of "OPENSSL_armcap="; strtoul accepts the 0x prefix and stops at the first
    // character that is not a hex digit.
    EXPECT_NE(std::strtoul(info.c_str() + at + 15, nullptr, 16) & ARMV8_SHA256, 0u) << info;
}
#endif

}  // namespace
