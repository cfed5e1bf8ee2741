/*
 * Walks UTF-8 text as raw bytes to trim white space, count characters, compare with ASCII case
 * ignored and lower-case. Trimming, counting and lower-casing share one strict decoder that
 * answers length 0 for a malformed sequence, and each caller gives that its own meaning: not white
 * space, one character, or a byte copied unchanged. Comparison never decodes. The only state kept
 * between calls is a locale handle made on first use.
 */
#include "sync/util/Unicode.hpp"

#include <locale.h>
#include <wctype.h>

namespace DBXSync::Utils {
namespace {

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

struct SequenceShape {
    std::size_t length;
    char32_t leadBits;
    char32_t minimum;
};

// Length, payload bits of the lead byte and smallest allowed value of a UTF-8 sequence.
SequenceShape ShapeOf(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return {2, lead & 0x1Fu, 0x80};
    if ((lead & 0xF0) == 0xE0) return {3, lead & 0x0Fu, 0x800};
    if ((lead & 0xF8) == 0xF0) return {4, lead & 0x07u, 0x10000};
    return {0, 0, 0};
}

// Decodes one well-formed UTF-8 sequence at `index`; returns its length, 0 when malformed.
std::size_t DecodeAt(std::string_view text, std::size_t index, char32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[index]);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    const SequenceShape shape = ShapeOf(lead);
    // Length 0 marks a stray continuation byte or a lead of 0xF8 and above. The size check must
    // precede the loop, or a sequence cut off by the end of the text would be read past it.
    if (shape.length == 0 || index + shape.length > text.size()) return 0;
    char32_t value = shape.leadBits;
    for (std::size_t k = 1; k < shape.length; ++k) {
        const auto byte = static_cast<unsigned char>(text[index + k]);
        if (!IsContinuation(byte)) return 0;
        // Each continuation byte adds six bits: E2 82 AC starts with 0x2, becomes 0x82, then
        // 0x20AC.
        value = (value << 6) | (byte & 0x3Fu);
    }
    // The minimum rejects overlong forms: C0 AF would give 0x2F, which is below 0x80. Surrogates
    // and values above 0x10FFFF are no characters either.
    if (value < shape.minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    codePoint = value;
    return shape.length;
}

bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

locale_t Utf8Locale() {
    // Created once and kept for the whole run. It is null when the system cannot provide this
    // locale, and ToLowerCase then changes ASCII letters only.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return locale;
}

}  // namespace

// The index must lie inside the text, since the byte there is read without a check.
std::size_t WhitespaceLengthAt(std::string_view text, std::size_t index) {
    const auto lead = static_cast<unsigned char>(text[index]);
    if (lead < 0x80) return IsWhiteSpace(lead) ? 1 : 0;
    // Every non-ASCII white-space character starts with one of these bytes.
    if (lead != 0xC2 && lead != 0xE1 && lead != 0xE2 && lead != 0xE3) return 0;
    char32_t c = 0;
    const std::size_t length = DecodeAt(text, index, c);
    return length != 0 && IsWhiteSpace(c) ? length : 0;
}

std::string_view TrimWhitespace(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t length = WhitespaceLengthAt(text, begin);
        if (length == 0) break;
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Steps back to the possible lead byte of the last character. It is cut only if it ends
        // exactly at the end: for E3 80 80 80 the decoded length is 3, not 4, so trimming stops.
        std::size_t start = end - 1;
        while (start > begin && IsContinuation(static_cast<unsigned char>(text[start]))) --start;
        const std::size_t length = WhitespaceLengthAt(text, start);
        if (length == 0 || start + length != end) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeAt(text, i, c);
        i += length == 0 ? 1 : length;
        ++count;
    }
    return count;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareIgnoringAsciiCase(a, b) == 0;
}

int CompareIgnoringAsciiCase(std::string_view a, std::string_view b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        // Compared as unsigned, so that bytes from 0x80 up sort after ASCII even where char is
        // signed.
        const auto x = static_cast<unsigned char>(AsciiLower(a[i]));
        const auto y = static_cast<unsigned char>(AsciiLower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    // With an equal common part the shorter text comes first, "ab" before "abc".
    return a.size() < b.size() ? -1 : 1;
}

std::string ToLowerCase(std::string_view text) {
    std::string lower;
    lower.reserve(text.size());
    const locale_t locale = Utf8Locale();
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            lower.push_back(AsciiLower(static_cast<char>(byte)));
            ++i;
            continue;
        }
        char32_t c = 0;
        const std::size_t length = DecodeAt(text, i, c);
        if (length == 0) {
            lower.push_back(static_cast<char>(byte));
            ++i;
            continue;
        }
        if (locale != nullptr)
            c = static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale));
        // The result may differ in length from the source: the Kelvin sign U+212A takes 3 bytes,
        // its lower case k takes 1. The input therefore advances by the decoded length.
        AppendUtf8(lower, c);
        i += length;
    }
    return lower;
}

}  // namespace DBXSync::Utils
