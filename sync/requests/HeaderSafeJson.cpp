/*
 * Walks the text once, copying bytes below 0x7F and turning the rest into escapes through DecodeAt
 * and AppendUnitEscape. DecodeAt consumes at least one byte whatever it finds, so the walk also
 * ends on ill-formed input.
 */
#include "sync/requests/HeaderSafeJson.hpp"

#include <cstddef>

namespace DBXSync {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

struct Decoded {
    char32_t codePoint;
    std::size_t length;
};

// The character whose UTF-8 form starts at `at`; an ill-formed sequence yields U+FFFD for its
// first byte.
Decoded DecodeAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t codePoint = 0;
    char32_t smallest = 0;
    // 0xC0 and 0xC1 could begin only overlong forms, and leads above 0xF4 lie past U+10FFFF, so
    // these fall to the last branch together with stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        smallest = 0x10000;
    } else {
        return {REPLACEMENT, 1};
    }
    // A sequence cut off by the end of the text must be caught before the loop reads beyond it.
    if (at + length > text.size()) return {REPLACEMENT, 1};
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return {REPLACEMENT, 1};
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // The bytes E0 80 80 decode to 0, below the 0x800 that three bytes must reach, so the form is
    // overlong and only its first byte is consumed.
    if (codePoint < smallest || codePoint > 0x10FFFF || surrogate) return {REPLACEMENT, 1};
    return {codePoint, length};
}

void AppendUnitEscape(std::string& out, char32_t unit) {
    static constexpr char HEX[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(HEX[(unit >> shift) & 0xF]);
}

}  // namespace

std::string HeaderSafeJson(std::string_view json) {
    std::string out;
    out.reserve(json.size());
    std::size_t i = 0;
    while (i < json.size()) {
        const auto byte = static_cast<unsigned char>(json[i]);
        if (byte < 0x7F) {
            out.push_back(json[i]);
            ++i;
            continue;
        }
        // DecodeAt has no lead range for 0x7F and would replace it with U+FFFD, though it is a
        // valid character.
        const Decoded decoded = byte == 0x7F ? Decoded{0x7F, 1} : DecodeAt(json, i);
        if (decoded.codePoint > 0xFFFF) {
            // For U+1F600 the offset is 0xF600, which gives the pair 0xD83D (0xD800 + 0x3D) and
            // 0xDE00 (0xDC00 + 0x200).
            const char32_t offset = decoded.codePoint - 0x10000;
            AppendUnitEscape(out, 0xD800 + (offset >> 10));
            AppendUnitEscape(out, 0xDC00 + (offset & 0x3FF));
        } else {
            AppendUnitEscape(out, decoded.codePoint);
        }
        i += decoded.length;
    }
    return out;
}

}  // namespace DBXSync
