/*
 * Turns UTF-8, UTF-16 or UTF-32 bytes into UTF-8 text. DetectEncoding names the encoding and the
 * length of its mark; DecodeText picks the decoder but strips nothing, so a caller that wants the
 * mark gone passes the bytes after it. The decoders lean on AppendUtf8 to replace surrogates and
 * values past U+10FFFF, and report bad input only as U+FFFD in the text.
 */
#include "sync/util/TextDecoding.hpp"

#include "sync/util/Unicode.hpp"

namespace DBXSync::Utils {
namespace {

// Works byte by byte: needed is how many continuation bytes the lead asks for, seen how many have
// come, value the bits so far, and lower to upper the range allowed for the next byte. E2 82 AC
// takes value through 0x2 and 0x82 to 0x20AC.
std::string DecodeUtf8(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t needed = 0;
    std::size_t seen = 0;
    char32_t value = 0;
    std::uint8_t lower = 0x80;
    std::uint8_t upper = 0xBF;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t byte = bytes[i];
        if (needed == 0) {
            if (byte < 0x80) {
                out.push_back(static_cast<char>(byte));
            } else if (byte >= 0xC2 && byte <= 0xDF) {
                needed = 1;
                value = byte & 0x1Fu;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                // A narrowed range for the byte after the lead rules out overlong forms (E0, F0),
                // surrogates (ED) and values past U+10FFFF (F4) before such a value is built.
                if (byte == 0xE0) lower = 0xA0;
                if (byte == 0xED) upper = 0x9F;
                needed = 2;
                value = byte & 0x0Fu;
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                if (byte == 0xF0) lower = 0x90;
                if (byte == 0xF4) upper = 0x8F;
                needed = 3;
                value = byte & 0x07u;
            } else {
                // Bytes 80 to C1 and F5 to FF cannot start a character.
                AppendUtf8(out, REPLACEMENT_CHARACTER);
            }
            continue;
        }
        if (byte < lower || byte > upper) {
            // The sequence so far is one ill-formed part; this byte starts afresh.
            needed = seen = 0;
            lower = 0x80;
            upper = 0xBF;
            AppendUtf8(out, REPLACEMENT_CHARACTER);
            // Stepping back makes the loop read this byte again as a possible lead: E2 41 gives
            // U+FFFD and then A. A lead came before it, so i is at least 1 here.
            --i;
            continue;
        }
        // The narrowed range applies to the second byte alone; later ones may be anything from 80
        // to BF.
        lower = 0x80;
        upper = 0xBF;
        value = (value << 6) | (byte & 0x3Fu);
        if (++seen == needed) {
            AppendUtf8(out, value);
            needed = seen = 0;
        }
    }
    if (needed != 0) AppendUtf8(out, REPLACEMENT_CHARACTER);
    return out;
}

// Adds the most significant byte first in either order: little-endian AC 20 is read from its end,
// giving 0x20AC. The caller must keep at + size within bytes.
std::uint32_t ReadUnit(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size,
                       bool bigEndian) {
    std::uint32_t unit = 0;
    for (std::size_t k = 0; k < size; ++k) {
        const std::size_t index = bigEndian ? at + k : at + size - 1 - k;
        unit = (unit << 8) | bytes[index];
    }
    return unit;
}

std::string DecodeUtf16(std::span<const std::uint8_t> bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    const std::size_t units = bytes.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint32_t unit = ReadUnit(bytes, i * 2, 2, bigEndian);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            const std::uint32_t next = ReadUnit(bytes, (i + 1) * 2, 2, bigEndian);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        AppendUtf8(out, unit);  // a lone surrogate comes out as U+FFFD
    }
    if (bytes.size() % 2 != 0) AppendUtf8(out, REPLACEMENT_CHARACTER);
    return out;
}

std::string DecodeUtf32(std::span<const std::uint8_t> bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    const std::size_t units = bytes.size() / 4;
    for (std::size_t i = 0; i < units; ++i) {
        AppendUtf8(out, ReadUnit(bytes, i * 4, 4, bigEndian));
    }
    if (bytes.size() % 4 != 0) AppendUtf8(out, REPLACEMENT_CHARACTER);
    return out;
}

// Shorter marks leave the rest of the array zero, so length says how many bytes count.
struct ByteOrderMark {
    std::uint8_t bytes[4];
    std::size_t length;
    TextEncoding encoding;
};

bool StartsWith(std::span<const std::uint8_t> bytes, const ByteOrderMark& mark) {
    if (bytes.size() < mark.length) return false;
    for (std::size_t i = 0; i < mark.length; ++i) {
        if (bytes[i] != mark.bytes[i]) return false;
    }
    return true;
}

}  // namespace

std::string DecodeText(std::span<const std::uint8_t> bytes, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return DecodeUtf8(bytes);
        case TextEncoding::Utf16LittleEndian:
            return DecodeUtf16(bytes, false);
        case TextEncoding::Utf16BigEndian:
            return DecodeUtf16(bytes, true);
        case TextEncoding::Utf32LittleEndian:
            return DecodeUtf32(bytes, false);
        case TextEncoding::Utf32BigEndian:
            return DecodeUtf32(bytes, true);
    }
    return DecodeUtf8(bytes);
}

TextEncoding DetectEncoding(std::span<const std::uint8_t> bytes, std::size_t& markLength) {
    static constexpr ByteOrderMark marks[] = {
        {{0xFF, 0xFE, 0x00, 0x00}, 4, TextEncoding::Utf32LittleEndian},
        {{0x00, 0x00, 0xFE, 0xFF}, 4, TextEncoding::Utf32BigEndian},
        {{0xEF, 0xBB, 0xBF}, 3, TextEncoding::Utf8},
        {{0xFF, 0xFE}, 2, TextEncoding::Utf16LittleEndian},
        {{0xFE, 0xFF}, 2, TextEncoding::Utf16BigEndian},
    };
    for (const ByteOrderMark& mark : marks) {
        if (StartsWith(bytes, mark)) {
            markLength = mark.length;
            return mark.encoding;
        }
    }
    markLength = 0;
    return TextEncoding::Utf8;
}

}  // namespace DBXSync::Utils
