/*
 * Strips and splits raw JSON text for a reader that works token by token, and bounds the memory
 * and stack this takes. A ReadSession copies the document without white space outside strings, and
 * Split cuts a container's text into views of its members, valid only while that text stays put.
 * Both rely on StringEnd for where a string stops, so they agree on which brackets, commas and
 * spaces are string content. The reused buffer, the spare token lists and the nesting count sit in
 * one thread_local object and therefore need no lock.
 */
#include "sync/json/JsonScratch.hpp"

#include <cstring>

#include "sync/json/JsonReadError.hpp"
#include "sync/util/Unicode.hpp"

namespace DBXSync::JsonDetail {
namespace {

// Scratch grown past these sizes by one large document is not kept for the next read.
constexpr std::size_t KEPT_BUFFER_SIZE = 4 * 1024 * 1024;
// Counted in list entries, not bytes: with views of 16 bytes, usual on 64-bit platforms, this is 1
// MiB.
constexpr std::size_t KEPT_TOKEN_LIST_SIZE = 64 * 1024;

// The reader's per-thread state, created on this thread's first read.
struct Scratch {
    std::string stringBuilder;
    bool stringBuilderInUse = false;
    // Idle lists only. Each list in use has been taken out, so nested splits never share one.
    std::vector<std::vector<std::string_view>> splitArrayPool;
    int nesting = 0;
};

Scratch& ThisThread() {
    thread_local Scratch scratch;
    return scratch;
}

// A cheap test on the first byte. In UTF-8, U+00A0 starts with 0xC2, U+1680 with 0xE1, U+2028 with
// 0xE2 and U+3000 with 0xE3, but so do many ordinary characters, so WhitespaceLengthAt decides.
bool MayStartWhitespace(unsigned char c) {
    return c <= 0x20 || c == 0xC2 || c == 0xE1 || c == 0xE2 || c == 0xE3;
}

void Compact(std::string_view json, std::string& out) {
    out.clear();
    out.reserve(json.size());
    std::size_t i = 0;
    while (i < json.size()) {
        const auto c = static_cast<unsigned char>(json[i]);
        if (c == '"') {
            const std::size_t end = StringEnd(json, i);
            out.append(json.substr(i, end - i + 1));
            i = end + 1;
            continue;
        }
        if (MayStartWhitespace(c)) {
            const std::size_t length = Utils::WhitespaceLengthAt(json, i);
            if (length != 0) {
                i += length;
                continue;
            }
        }
        // Starts one past `i`, so a byte that only looked like white space is copied and the loop
        // always moves on.
        std::size_t runEnd = i + 1;
        while (runEnd < json.size()) {
            const auto next = static_cast<unsigned char>(json[runEnd]);
            if (next == '"' || MayStartWhitespace(next)) break;
            ++runEnd;
        }
        out.append(json.substr(i, runEnd - i));
        i = runEnd;
    }
}

}  // namespace

std::size_t StringEnd(std::string_view text, std::size_t start) {
    const char* data = text.data();
    std::size_t i = start + 1;
    while (i < text.size()) {
        const auto* quote = static_cast<const char*>(std::memchr(data + i, '"', text.size() - i));
        const std::size_t stop =
            quote != nullptr ? static_cast<std::size_t>(quote - data) : text.size();
        // Only a backslash before the nearest quote matters. In "a\"b" the quote at 3 follows the
        // backslash at 2, so the search resumes at 4 and returns 5.
        const auto* backslash = static_cast<const char*>(std::memchr(data + i, '\\', stop - i));
        if (backslash == nullptr) {
            if (quote != nullptr) return stop;
            break;
        }
        const auto escape = static_cast<std::size_t>(backslash - data);
        if (escape + 1 >= text.size()) {
            throw JsonReadError("JSON text ends inside an escape sequence");
        }
        i = escape + 2;
    }
    return text.size() - 1;
}

TokenList::TokenList() {
    auto& pool = ThisThread().splitArrayPool;
    if (!pool.empty()) {
        _tokens = std::move(pool.back());
        pool.pop_back();
    }
}

TokenList::~TokenList() {
    if (!_owned || _tokens.capacity() > KEPT_TOKEN_LIST_SIZE) return;
    _tokens.clear();
    ThisThread().splitArrayPool.push_back(std::move(_tokens));
}

TokenList::TokenList(TokenList&& other) noexcept : _tokens(std::move(other._tokens)) {
    // Otherwise the emptied source would put a list without storage into the pool.
    other._owned = false;
}

TokenList Split(std::string_view container) {
    TokenList tokens;
    // Without this, "[]" would give one empty member. "[,]" does give two.
    if (container.size() == 2) return tokens;
    const std::size_t last = container.size() - 1;
    int depth = 0;
    std::size_t tokenStart = 1;
    std::size_t i = 1;
    while (i < last) {
        const char c = container[i];
        if (c == '"') {
            i = StringEnd(container, i) + 1;
            continue;
        }
        if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            --depth;
        } else if ((c == ',' || c == ':') && depth == 0) {
            tokens.push_back(container.substr(tokenStart, i - tokenStart));
            tokenStart = i + 1;
        }
        ++i;
    }
    // A string never closed has run over the closing bracket, which then belongs to it.
    const std::size_t tokenEnd = i > last ? container.size() : last;
    tokens.push_back(container.substr(tokenStart, tokenEnd - tokenStart));
    return tokens;
}

ReadSession::ReadSession(std::string_view json) : _buffer(&_ownBuffer) {
    Scratch& scratch = ThisThread();
    if (!scratch.stringBuilderInUse) {
        scratch.stringBuilderInUse = true;
        _buffer = &scratch.stringBuilder;
    }
    // The destructor does not run when a constructor throws, so the in-use flag is cleared here.
    try {
        Compact(json, *_buffer);
    } catch (...) {
        if (_buffer != &_ownBuffer) scratch.stringBuilderInUse = false;
        throw;
    }
}

ReadSession::~ReadSession() {
    if (_buffer == &_ownBuffer) return;
    Scratch& scratch = ThisThread();
    scratch.stringBuilderInUse = false;
    if (scratch.stringBuilder.capacity() > KEPT_BUFFER_SIZE)
        std::string().swap(scratch.stringBuilder);
}

NestingGuard::NestingGuard() {
    Scratch& scratch = ThisThread();
    // Checked before counting, since a guard that throws is never destroyed and could not take its
    // level back.
    if (scratch.nesting >= MAX_NESTING) {
        throw JsonReadError("JSON nesting is deeper than " + std::to_string(MAX_NESTING) +
                            " levels");
    }
    ++scratch.nesting;
}

NestingGuard::~NestingGuard() {
    --ThisThread().nesting;
}

}  // namespace DBXSync::JsonDetail
