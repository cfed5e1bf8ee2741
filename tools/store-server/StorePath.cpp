/*
 * Turns the text of a path into a list of names and back, and compares names without regard to
 * case. Parse checks what callers send, while FromDisplay reads back what Display wrote. Names
 * keep the case they were given; LowerCase is applied only when a lower-case form or a comparison
 * is needed.
 */
#include "tools/store-server/StorePath.hpp"

#include <locale.h>
#include <wctype.h>

#include <algorithm>

#include "platform/core/Utf8.hpp"
#include "tools/store-server/ApiError.hpp"

namespace store {
namespace {

// Created once and kept for the life of the process. Naming the locale makes lower-casing
// independent of the one the process has set.
locale_t Utf8Locale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

// Decodes one well-formed UTF-8 sequence at `at`; returns its length, 0 when malformed.
std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC0 ? 2
                                        : 0;
    if (length == 0 || at + length > text.size()) return 0;
    // The mask keeps the payload bits of the lead byte. For C3 A9 the length is 2, the mask 0x1F
    // and the lead gives 3; the next byte adds 0x29, which makes 0xE9.
    code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    return length;
}

}  // namespace

std::string LowerCase(std::string_view utf8) {
    std::string lower;
    lower.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(utf8, at, code);
        if (length == 0) {
            // A byte that cannot be decoded is copied as it is, so names that are not valid UTF-8
            // still have a form to compare.
            lower += utf8[at++];
            continue;
        }
        platform::AppendUtf8(lower,
                   static_cast<char32_t>(towlower_l(static_cast<wint_t>(code), Utf8Locale())));
        at += length;
    }
    return lower;
}

StorePath StorePath::Parse(std::string_view text, const std::string& lookupTag) {
    // The root has to be handled first, since front() below needs at least one character.
    if (text.empty()) return {};
    if (text == "/") {
        throw BadRequest("path: specify the root folder as an empty string rather than as \"/\"");
    }
    if (text.starts_with("id:") || text.starts_with("rev:") || text.starts_with("ns:")) {
        throw BadRequest("path: only plain paths are supported by this store, not \"" +
                         std::string(text.substr(0, text.find(':') + 1)) + "\" paths");
    }
    if (text.front() != '/') {
        throw BadRequest("path: '" + std::string(text) +
                         "' did not match pattern '(/(.|[\\r\\n])*)?|id:.*|(ns:[0-9]+(/.*)?)'");
    }
    std::vector<std::string> names;
    std::size_t start = 1;
    for (;;) {
        const std::size_t slash = text.find('/', start);
        const std::string_view name =
            text.substr(start, slash == std::string_view::npos ? text.npos : slash - start);
        // Empty, "." and ".." names would make a path mean something other than it says.
        if (name.empty() || name == "." || name == ".." ||
            name.find('\0') != std::string_view::npos) {
            // A trailing slash ends up here too: "/a/" gives "a" and then an empty name. A zero
            // byte would cut the path short in calls that take a C string.
            throw ApiError({lookupTag, "malformed_path"});
        }
        names.emplace_back(name);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return StorePath(std::move(names));
}

// "/a/bc" gives "a" and "bc"; the empty text never enters the loop and gives the root.
StorePath StorePath::FromDisplay(std::string_view display) {
    std::vector<std::string> names;
    for (std::size_t start = 1; start <= display.size();) {
        const std::size_t slash = std::min(display.find('/', start), display.size());
        names.emplace_back(display.substr(start, slash - start));
        start = slash + 1;
    }
    return StorePath(std::move(names));
}

// The parent of the root is the root itself.
StorePath StorePath::Parent() const {
    std::vector<std::string> names(names_.begin(), names_.end() - (names_.empty() ? 0 : 1));
    return StorePath(std::move(names));
}

StorePath StorePath::Child(const std::string& name) const {
    auto names = names_;
    names.push_back(name);
    return StorePath(std::move(names));
}

std::string StorePath::Display() const {
    std::string text;
    for (const auto& name : names_) text += "/" + name;
    return text;
}

std::string StorePath::Lower() const {
    return LowerCase(Display());
}

// Comparing whole names and not text prefixes keeps "/ab" from counting as below "/a". The root
// contains every path.
bool StorePath::Contains(const StorePath& other) const {
    if (other.names_.size() < names_.size()) return false;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (LowerCase(names_[i]) != LowerCase(other.names_[i])) return false;
    }
    return true;
}

}  // namespace store
