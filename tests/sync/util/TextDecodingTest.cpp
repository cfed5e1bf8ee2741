/*
 * Feeds raw bytes to the encoding detector and compares the result with UTF-8 text. Valid text is
 * tried with and without a UTF-8 mark and with the UTF-16 and UTF-32 marks of both byte orders. A
 * parameterized suite then covers ill-formed input, where decoding must go on and put replacement
 * characters in place of the bad parts.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "sync/util/DropboxSyncUtils.hpp"

namespace {

using DBXSync::Utils::DropboxSyncUtils;

std::string Decode(const std::string& bytes) {
    return DropboxSyncUtils::GetAutoDetectedEncodingStringFromBytes(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

const std::string TEXT = "h\u00E9\u20AC\U0001F600";  // one, two, three and four UTF-8 bytes

TEST(TextDecoding, AUtf8MarkIsDroppedAndTheTextIsTheSameWithoutIt) {
    EXPECT_EQ(Decode("\xEF\xBB\xBF" + TEXT), TEXT);
    EXPECT_EQ(Decode(TEXT), TEXT);
    EXPECT_EQ(Decode(""), "");
    EXPECT_EQ(Decode("\xEF\xBB\xBF"), "");
}

TEST(TextDecoding, MarksSelectUtf16AndUtf32OfEitherOrder) {
    // "hé€😀" in each encoding, after its byte-order mark.
    const std::string utf16le(
        "\xFF\xFE"
        "h\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE",
        12);
    const std::string utf16be(
        "\xFE\xFF"
        "\0h\0\xE9\x20\xAC\xD8\x3D\xDE\x00",
        12);
    // This mark begins with the two bytes of the UTF-16 little-endian mark, so the longer one has
    // to be recognized first. Its length is 4 + 4 * 4 = 20.
    const std::string utf32le(
        "\xFF\xFE\0\0"
        "h\0\0\0\xE9\0\0\0\xAC\x20\0\0\x00\xF6\x01\0",
        20);
    const std::string utf32be(
        "\0\0\xFE\xFF"
        "\0\0\0h\0\0\0\xE9\0\0\x20\xAC\0\x01\xF6\x00",
        20);
    EXPECT_EQ(Decode(utf16le), TEXT);
    EXPECT_EQ(Decode(utf16be), TEXT);
    EXPECT_EQ(Decode(utf32le), TEXT);
    EXPECT_EQ(Decode(utf32be), TEXT);
}

struct Invalid {
    std::string bytes;
    std::string text;
};

// GoogleTest finds this by argument type and uses it to show a failing parameter as hex escapes
// rather than raw, unprintable bytes.
void PrintTo(const Invalid& c, std::ostream* out) {
    for (const char byte : c.bytes) {
        *out << "\\x"
             << "0123456789ABCDEF"[static_cast<unsigned char>(byte) >> 4]
             << "0123456789ABCDEF"[byte & 0xF];
    }
}

class InvalidSequences : public testing::TestWithParam<Invalid> {};

TEST_P(InvalidSequences, BecomeOneReplacementCharacterPerIllFormedPart) {
    EXPECT_EQ(Decode(GetParam().bytes), GetParam().text);
}

const std::string R = "\uFFFD";

// A cut-off but so far valid start counts as one part, so E2 82 gives one mark. Bytes that can
// never begin a valid sequence count singly: the overlong C0 80 gives two, the encoded surrogate
// ED A0 80 three, and F4 90 80 80, above U+10FFFF, four.
INSTANTIATE_TEST_SUITE_P(Utf8, InvalidSequences,
                         testing::Values(Invalid{"\xC3", R}, Invalid{"a\xE2\x82", "a" + R},
                                         Invalid{"\xE2\x82"
                                                 "A",
                                                 R + "A"},
                                         Invalid{"\xC0\x80", R + R},
                                         Invalid{"\xED\xA0\x80", R + R + R},
                                         Invalid{"\xF4\x90\x80\x80", R + R + R + R},
                                         Invalid{"\xF0\x9F\x98", R},
                                         Invalid{"\xFF"
                                                 "a\x80",
                                                 R + "a" + R},
                                         Invalid{"\xE0\x9F\xBF", R + R + R}));

// In order: a high surrogate without its partner, a low surrogate alone, an odd byte left over in
// UTF-16, the value 0x110000 just past the Unicode range, a surrogate in UTF-32, and a single byte
// left over in UTF-32.
INSTANTIATE_TEST_SUITE_P(Utf16And32, InvalidSequences,
                         testing::Values(Invalid{std::string("\xFF\xFE\x3D\xD8"
                                                             "A\0",
                                                             6),
                                                 R + "A"},
                                         Invalid{std::string("\xFF\xFE\x00\xDE", 4), R},
                                         Invalid{std::string("\xFE\xFF\0A\0", 5), "A" + R},
                                         Invalid{std::string("\xFF\xFE\0\0\x00\x00\x11\x00", 8), R},
                                         Invalid{std::string("\xFF\xFE\0\0\x00\xD8\x00\x00", 8), R},
                                         Invalid{std::string("\0\0\xFE\xFF\0\0\0A\0", 9),
                                                 "A" + R}));

}  // namespace
