/*
 * Converts number and truth-value tokens to C++ values and writes floating-point values as JSON
 * text. The parsers report bad input by an empty result or false, and the caller decides whether
 * to raise it through FailPrimitive. Conversion goes through from_chars and to_chars, which ignore
 * the locale.
 */
#include "sync/json/JsonPrimitives.hpp"

#include <cmath>

#include "sync/json/JsonReadError.hpp"
#include "sync/util/Unicode.hpp"

namespace DBXSync::JsonDetail {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

template <class T>
std::optional<T> ParseFloating(std::string_view text) {
    // from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const std::size_t first = !text.empty() && text.front() == '-' ? 1 : 0;
    // Only digits or a point may follow the sign: from_chars would also take "inf" and "nan".
    if (first >= text.size() || !(IsDigit(text[first]) || text[first] == '.')) return std::nullopt;
    T value{};
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    // The whole text must be used up: 1.5x stops before the x and is refused.
    if (result.ec != std::errc{} || result.ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

template <class T>
void AppendFloatingAs(std::string& out, T value, int precision) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, precision);
    // to_chars writes a small e; at 15 digits 1e20 comes out as 1e+20 and becomes 1E+20.
    for (char* c = text; c != result.ptr; ++c) {
        if (*c == 'e') *c = 'E';
    }
    out.append(text, result.ptr);
}

}  // namespace

// The magnitude stays unsigned so that the lowest value of a signed type fits: -128 gives negative
// and 128, which ParseInteger can turn into an 8-bit -128. More than 64 bits fails. On false the
// outputs may already have been changed and must not be used.
bool ParseSignedMagnitude(std::string_view text, bool& negative, std::uint64_t& magnitude) {
    negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !IsDigit(text.front())) return false;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, magnitude);
    return result.ec == std::errc{} && result.ptr == end;
}

std::optional<double> ParseDouble(std::string_view text) {
    return ParseFloating<double>(text);
}

std::optional<float> ParseFloat(std::string_view text) {
    return ParseFloating<float>(text);
}

std::optional<bool> ParseBool(std::string_view text) {
    if (Utils::EqualsIgnoringAsciiCase(text, "true")) return true;
    if (Utils::EqualsIgnoringAsciiCase(text, "false")) return false;
    return std::nullopt;
}

void FailPrimitive(std::string_view token, std::string_view kind) {
    // Keeps the message short however long the token is.
    constexpr std::size_t SHOWN = 40;
    std::string shown(token.substr(0, SHOWN));
    if (token.size() > SHOWN) shown += "...";
    throw JsonReadError("JSON value '" + shown + "' is not a valid " + std::string(kind));
}

void AppendFloating(std::string& out, double value, int precision) {
    AppendFloatingAs(out, value, precision);
}

void AppendFloating(std::string& out, float value, int precision) {
    AppendFloatingAs(out, value, precision);
}

}  // namespace DBXSync::JsonDetail
