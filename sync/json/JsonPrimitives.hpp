#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace DBXSync::JsonDetail {

// A decimal integer with an optional sign ("+" or "-") and nothing else around it.
bool ParseSignedMagnitude(std::string_view text, bool& negative, std::uint64_t& magnitude);

template <std::integral T>
std::optional<T> ParseInteger(std::string_view text) {
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!ParseSignedMagnitude(text, negative, magnitude)) return std::nullopt;
    if (negative) {
        if (magnitude == 0) return T{0};
        if constexpr (std::is_unsigned_v<T>) {
            return std::nullopt;
        } else {
            const auto limit = static_cast<std::uint64_t>(std::numeric_limits<T>::max()) + 1;
            if (magnitude > limit) return std::nullopt;
            return static_cast<T>(-static_cast<std::int64_t>(magnitude - 1) - 1);
        }
    }
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
    return static_cast<T>(magnitude);
}

// Sign, digits, optional "." with a fraction, optional exponent; "." whatever the locale.
// Infinite, not-a-number and out-of-range values do not parse.
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

// "true" or "false" in any letter case.
std::optional<bool> ParseBool(std::string_view text);

// Fails the read for a primitive token that does not convert to its target kind.
[[noreturn]] void FailPrimitive(std::string_view token, std::string_view kind);

template <std::integral T>
void AppendInteger(std::string& out, T value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// General notation with up to `precision` significant digits, the exponent form written as
// "E", a sign and at least two digits. Values with no JSON form (infinite, not a number) are
// written as null.
void AppendFloating(std::string& out, double value, int precision);
void AppendFloating(std::string& out, float value, int precision);

inline constexpr int DOUBLE_DIGITS = 15;
inline constexpr int FLOAT_DIGITS = 7;

}  // namespace DBXSync::JsonDetail
