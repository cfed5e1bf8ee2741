/*
 * Converts between the escaped form of a JSON string and the UTF-8 text it stands for. Decoding
 * copies the runs between backslashes whole and lets DecodeEscape say how many characters each
 * escape used. An escape it does not know is no error: the backslash stays in the text. Encoding
 * likewise copies runs, breaking them only at characters that must be escaped.
 */
#include "sync/json/JsonText.hpp"

#include <cstring>
#include <optional>

#include "sync/json/JsonByteScan.hpp"
#include "sync/util/Unicode.hpp"

namespace DBXSync::JsonDetail {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The code unit of a "\uXXXX" escape at `at` of `inner`, when one stands there in full.
std::optional<char32_t> UnitEscapeAt(std::string_view inner, std::size_t at) {
    // The length is tested first, because the search for a second surrogate may ask at the very
    // end of `inner`.
    if (at + 6 > inner.size() || inner[at] != '\\' || inner[at + 1] != 'u') return std::nullopt;
    char32_t unit = 0;
    for (std::size_t k = at + 2; k < at + 6; ++k) {
        const int digit = HexValue(inner[k]);
        if (digit < 0) return std::nullopt;
        unit = (unit << 4) | static_cast<char32_t>(digit);
    }
    return unit;
}

// Decodes the escape at `at` (a backslash), appending its result; returns the length used,
// or 0 when the backslash stands for itself.
std::size_t DecodeEscape(std::string_view inner, std::size_t at, std::string& out) {
    if (at + 1 >= inner.size()) return 0;
    switch (inner[at + 1]) {
        case '"':
            out.push_back('"');
            return 2;
        case '\\':
            out.push_back('\\');
            return 2;
        case '/':
            out.push_back('/');
            return 2;
        case 'n':
            out.push_back('\n');
            return 2;
        case 'r':
            out.push_back('\r');
            return 2;
        case 't':
            out.push_back('\t');
            return 2;
        case 'b':
            out.push_back('\b');
            return 2;
        case 'f':
            out.push_back('\f');
            return 2;
        default:
            break;
    }
    const std::optional<char32_t> unit = UnitEscapeAt(inner, at);
    if (!unit) return 0;
    if (IsHighSurrogate(*unit)) {
        const std::optional<char32_t> low = UnitEscapeAt(inner, at + 6);
        if (low && IsLowSurrogate(*low)) {
            // Each half carries ten bits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The 12 covers both escapes. If no low half follows, only 6 are used and the
            // next escape is decoded by itself.
            Utils::AppendUtf8(out, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
            return 12;
        }
    }
    Utils::AppendUtf8(out, *unit);  // lone surrogates come out as U+FFFD
    return 6;
}

}  // namespace

std::string DecodeTextToken(std::string_view token) {
    std::string out;
    if (token.size() > 2) out.reserve(token.size() - 2);
    AppendDecodedText(out, token);
    return out;
}

// The first and last characters are cut off without checking that they are quotes.
void AppendDecodedText(std::string& out, std::string_view token) {
    if (token.size() <= 2) return;
    const std::string_view inner = token.substr(1, token.size() - 2);
    std::size_t i = 0;
    while (i < inner.size()) {
        const std::size_t backslash = inner.find('\\', i);
        if (backslash == std::string_view::npos) {
            out.append(inner.substr(i));
            break;
        }
        out.append(inner.substr(i, backslash - i));
        const std::size_t used = DecodeEscape(inner, backslash, out);
        if (used == 0) {
            // Only the backslash is added; the character after it is copied with the next run, so
            // "\q" stays "\q".
            out.push_back('\\');
            i = backslash + 1;
        } else {
            i = backslash + used;
        }
    }
}

void AppendText(std::string& out, std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    out.push_back('"');
    std::size_t runStart = 0;
    // `runStart` stays 0, so the part skipped here is copied with the first run.
    for (std::size_t i = SkipUnescaped(text, 0); i < text.size(); ++i) {
        // Where char is signed, non-ASCII bytes would be negative, pass for control characters and
        // index HEX out of range.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.substr(runStart, i - runStart));
        runStart = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                out += "\\u00";
                out.push_back(HEX[c >> 4]);
                out.push_back(HEX[c & 0xF]);
        }
    }
    // The run after the last escape, or the whole text when nothing was escaped.
    out.append(text.substr(runStart));
    out.push_back('"');
}

}  // namespace DBXSync::JsonDetail
