/*
 * Rewrites text byte by byte so that control characters become visible escapes; doubling the
 * backslash keeps a literal "\n" in a name distinct from an escaped newline.
 */
#include "app/ringfall-sync/Escaped.hpp"

#include <cstdio>

namespace ringfall_sync {

std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\a': out += "\\a"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\v': out += "\\v"; break;
            default:
                // The cast keeps bytes from 0x80 up, such as those of UTF-8, from counting as
                // negative where char is signed.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    // Holds a backslash, three digits and the terminator: 0x1B becomes \033.
                    char octal[5];
                    std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(c));
                    out += octal;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

}  // namespace ringfall_sync
