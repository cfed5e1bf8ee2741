#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace DBXSync::JsonDetail {

// Index of the quote that closes the string token starting at `start` (an opening quote). A
// backslash takes the next character with it. A string that is never closed runs to the end
// of the text, and the last index is returned; a text that ends on an escaping backslash
// fails the read.
std::size_t StringEnd(std::string_view text, std::size_t start);

// A token list taken from this thread's pool and handed back to it when it goes.
class TokenList {
  public:
    TokenList();
    ~TokenList();
    TokenList(TokenList&& other) noexcept;
    TokenList(const TokenList&) = delete;
    TokenList& operator=(const TokenList&) = delete;
    TokenList& operator=(TokenList&&) = delete;

    std::size_t size() const { return _tokens.size(); }
    std::string_view operator[](std::size_t index) const { return _tokens[index]; }
    void push_back(std::string_view token) { _tokens.push_back(token); }

  private:
    std::vector<std::string_view> _tokens;
    bool _owned = true;
};

// Cuts the text of an object or array (first and last character are its brackets) into the
// texts of its members. Separators "," and ":" count alike, only at depth 0, and the depth
// does not tell brackets from braces. Empty member texts are kept. The tokens view `container`.
TokenList Split(std::string_view container);

// One read on this thread: holds the document without white space outside strings, in the
// thread's reused text buffer (or a buffer of its own when a read is already running here).
class ReadSession {
  public:
    explicit ReadSession(std::string_view json);
    ~ReadSession();
    ReadSession(const ReadSession&) = delete;
    ReadSession& operator=(const ReadSession&) = delete;

    std::string_view Text() const { return *_buffer; }

  private:
    std::string* _buffer;
    std::string _ownBuffer;
};

// Counts the nesting of containers being converted; too deep a document fails the read
// instead of exhausting the stack.
class NestingGuard {
  public:
    NestingGuard();
    ~NestingGuard();
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

inline constexpr int MAX_NESTING = 256;

}  // namespace DBXSync::JsonDetail
