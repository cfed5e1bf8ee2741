/*
 * Checks each link before the installed opener's Launch may see it. Open sorts links by prefix: a
 * store link needs a valid application identifier, http and https links pass as they are, and the
 * rest is refused with a warning. The opener is one process-wide object, created as the headless
 * one on first use.
 */
#include "platform/services/UrlOpener.hpp"

#include <cctype>

#include "platform/core/Log.hpp"
#include "platform/services/HeadlessUrlOpener.hpp"

namespace platform {
namespace {

std::unique_ptr<UrlOpener>& CurrentOpener() {
    static std::unique_ptr<UrlOpener> opener = std::make_unique<HeadlessUrlOpener>();
    return opener;
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSegmentCharacter(char c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

// Remote text in a log line: control characters would let it forge lines of its own.
std::string Printable(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // iscntrl is undefined for negative values, which a plain char can hold.
        if (std::iscntrl(static_cast<unsigned char>(c))) c = '?';
    }
    return out;
}

}  // namespace

bool IsAndroidApplicationId(std::string_view id) {
    int segments = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = id.find('.', start);
        const std::string_view segment =
            id.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // A leading, trailing or doubled dot yields an empty segment, so "com." and "a..b" fail
        // here.
        if (segment.empty() || !IsAsciiLetter(segment.front())) return false;
        for (char c : segment) {
            if (!IsSegmentCharacter(c)) return false;
        }
        ++segments;
        if (dot == std::string_view::npos) return segments >= 2;
        start = dot + 1;
    }
}

bool UrlOpener::Open(const std::string& url) {
    if (url.starts_with(kStoreLinkPrefix)) {
        // Everything after the prefix must be the identifier, so a link with further parameters is
        // refused too.
        if (!IsAndroidApplicationId(std::string_view(url).substr(kStoreLinkPrefix.size()))) {
            Log::Warning("URL opener: refused " + Printable(url) +
                         ": not an Android application identifier");
            return false;
        }
    } else if (!url.starts_with("https://") && !url.starts_with("http://")) {
        Log::Warning("URL opener: refused " + Printable(url) + ": not a store or web link");
        return false;
    }
    return Launch(url);
}

UrlOpener& UrlOpener::Current() {
    return *CurrentOpener();
}

void UrlOpener::SetCurrent(std::unique_ptr<UrlOpener> opener) {
    // Null is ignored, so Current has an object to return. Replacing the opener destroys the old
    // one and ends references to it.
    if (opener) CurrentOpener() = std::move(opener);
}

}  // namespace platform
