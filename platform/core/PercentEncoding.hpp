#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text with each byte for which `escaped` holds written as '%' and two upper-case
// hexadecimal digits.
template <class Predicate>
std::string PercentEncoded(std::string_view text, Predicate escaped) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (escaped(byte)) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace platform
