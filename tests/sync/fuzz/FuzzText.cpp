/*
 * Decodes arbitrary bytes to text and aborts when the result breaks one of three rules: it is
 * well-formed UTF-8, it stays within a length bound, and plain UTF-8 input comes back unchanged.
 * IsWellFormedUtf8 judges both the output and the input, while StartsWithMark keeps input with a
 * byte order mark out of the last rule.
 */
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "FuzzTargets.hpp"
#include "sync/util/DropboxSyncUtils.hpp"

namespace {

// Well-formed UTF-8 after Table 3-7 of the Unicode standard, written out independently of the
// decoder under test.
bool IsWellFormedUtf8(const std::string& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    // The bound is tested before the byte is read, so a sequence cut off at the end of the text
    // counts as malformed.
    auto in = [&](std::size_t at, unsigned lo, unsigned hi) {
        return at < size && bytes[at] >= lo && bytes[at] <= hi;
    };
    while (i < size) {
        const unsigned b = bytes[i];
        if (b <= 0x7F) {
            i += 1;
        } else if (b >= 0xC2 && b <= 0xDF && in(i + 1, 0x80, 0xBF)) {
            // C0 and C1 are left out as lead bytes because they could only write characters below
            // U+0080 in a longer form than needed.
            i += 2;
        } else if (b == 0xE0 && in(i + 1, 0xA0, 0xBF) && in(i + 2, 0x80, 0xBF)) {
            // After E0 a second byte below A0 would be an overlong form of a character below
            // U+0800.
            i += 3;
        } else if (((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) && in(i + 1, 0x80, 0xBF) &&
                   in(i + 2, 0x80, 0xBF)) {
            i += 3;
        } else if (b == 0xED && in(i + 1, 0x80, 0x9F) && in(i + 2, 0x80, 0xBF)) {
            // After ED a second byte from A0 on would encode a surrogate, U+D800 to U+DFFF.
            i += 3;
        } else if (b == 0xF0 && in(i + 1, 0x90, 0xBF) && in(i + 2, 0x80, 0xBF) &&
                   in(i + 3, 0x80, 0xBF)) {
            // After F0 a second byte below 90 would be an overlong form of a character below
            // U+10000.
            i += 4;
        } else if (b >= 0xF1 && b <= 0xF3 && in(i + 1, 0x80, 0xBF) && in(i + 2, 0x80, 0xBF) &&
                   in(i + 3, 0x80, 0xBF)) {
            i += 4;
        } else if (b == 0xF4 && in(i + 1, 0x80, 0x8F) && in(i + 2, 0x80, 0xBF) &&
                   in(i + 3, 0x80, 0xBF)) {
            // After F4 a second byte above 8F would go past U+10FFFF.
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

// Covers the marks of UTF-16 in both byte orders, UTF-8 and big-endian UTF-32. The little-endian
// UTF-32 mark, FF FE 00 00, is caught by its first two bytes.
bool StartsWithMark(const std::uint8_t* data, std::size_t size) {
    return (size >= 2 &&
            ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) ||
           (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) ||
           (size >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 0xFE && data[3] == 0xFF);
}

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

}  // namespace

void FuzzText(const std::uint8_t* data, std::size_t size) {
    const std::string text =
        DBXSync::Utils::DropboxSyncUtils::GetAutoDetectedEncodingStringFromBytes(
            std::span(data, size));
    if (!IsWellFormedUtf8(text)) Broken("decoded text is not well-formed UTF-8");
    // Each input byte yields at most three output bytes (a lone byte becomes U+FFFD).
    if (text.size() > 3 * size) Broken("decoded text is longer than possible");
    const std::string input(reinterpret_cast<const char*>(data), size);
    // Input with a mark is exempt, since the mark may select another encoding or be dropped.
    if (!StartsWithMark(data, size) && IsWellFormedUtf8(input) && text != input) {
        Broken("well-formed UTF-8 without a mark did not decode to itself");
    }
}
