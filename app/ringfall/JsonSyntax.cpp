/*
 * Checks JSON by recursive descent, walking the text once without building values. Value looks at
 * the next character and hands over to the method for that kind, which leaves the position just
 * past what it accepted. On an error Fail stores the message and returns false, which each caller
 * passes straight up to Run, so the first error is the one reported.
 */
#include "app/ringfall/JsonSyntax.hpp"

#include <cstring>

namespace {

// Deeper documents are refused rather than risking the stack.
constexpr int kMaxDepth = 256;

class Checker {
  public:
    explicit Checker(const std::string& text) : text_(text) {}

    std::optional<std::string> Run() {
        SkipSpace();
        if (Value(0)) {
            SkipSpace();
            if (AtEnd()) return std::nullopt;
            Fail("text after the end of the document");
        }
        return error_;
    }

  private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    // A NUL byte in the text looks the same as the end here, so code that must tell them apart
    // asks AtEnd.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    bool Is(char c) const { return !AtEnd() && text_[pos_] == c; }
    bool IsOneOf(const char* set) const {
        // strchr also finds the terminator of the set, so a NUL byte has to be ruled out first.
        return !AtEnd() && text_[pos_] != '\0' && std::strchr(set, text_[pos_]);
    }
    bool IsDigit() const { return !AtEnd() && text_[pos_] >= '0' && text_[pos_] <= '9'; }

    // Must not be called at the end of the text, as it reads without a check; callers test the
    // character first.
    void Advance() {
        const unsigned char c = static_cast<unsigned char>(text_[pos_++]);
        if (c == '\n') {
            ++line_;
            column_ = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column_;  // UTF-8 continuation bytes belong to the character before them
        }
    }

    bool Fail(const std::string& what) {
        // The position is that of the next unread character, so callers must fail before advancing
        // past the offending one.
        error_ = "line " + std::to_string(line_) + ", column " + std::to_string(column_) + ": " +
                 (AtEnd() ? what + " (the file ends here)" : what);
        return false;
    }

    void SkipSpace() {
        while (IsOneOf(" \t\n\r")) Advance();
    }

    bool Expect(char c, const char* what) {
        if (!Is(c)) return Fail(std::string("expected ") + what);
        Advance();
        return true;
    }

    bool Value(int depth) {
        // The outermost value has depth 0, and each object or array passes its depth plus one to
        // its members.
        if (depth > kMaxDepth) return Fail("nested more than 256 levels deep");
        switch (Peek()) {
            case '{':
                return Object(depth);
            case '[':
                return Array(depth);
            case '"':
                return String();
            case 't':
                return Word("true");
            case 'f':
                return Word("false");
            case 'n':
                return Word("null");
            default:
                if (Is('-') || IsDigit()) return Number();
                return Fail("expected a value");
        }
    }

    bool Object(int depth) {
        Advance();
        SkipSpace();
        // An empty object is accepted only here. After a comma the loop insists on a key, so
        // {"a":1,} is refused.
        if (Is('}')) {
            Advance();
            return true;
        }
        while (true) {
            if (!Is('"')) return Fail("expected a key in double quotes");
            if (!String()) return false;
            SkipSpace();
            if (!Expect(':', "':' after the key")) return false;
            SkipSpace();
            if (!Value(depth + 1)) return false;
            SkipSpace();
            if (Is('}')) {
                Advance();
                return true;
            }
            if (!Expect(',', "',' or '}'")) return false;
            SkipSpace();
        }
    }

    bool Array(int depth) {
        Advance();
        SkipSpace();
        if (Is(']')) {
            Advance();
            return true;
        }
        while (true) {
            // After a comma another value is required, so [1,] fails at the closing bracket.
            if (!Value(depth + 1)) return false;
            SkipSpace();
            if (Is(']')) {
                Advance();
                return true;
            }
            if (!Expect(',', "',' or ']'")) return false;
            SkipSpace();
        }
    }

    bool String() {
        Advance();
        while (true) {
            if (AtEnd()) return Fail("unterminated string");
            const unsigned char c = static_cast<unsigned char>(Peek());
            if (c == '"') {
                Advance();
                return true;
            }
            // The unsigned type matters: as signed characters, bytes from 0x80 up would be
            // negative and be refused as control characters.
            if (c < 0x20) return Fail("control character in a string");
            if (c != '\\') {
                Advance();
                continue;
            }
            Advance();
            if (!IsOneOf("\"\\/bfnrtu")) return Fail("bad escape");
            const bool unicode = Is('u');
            Advance();
            for (int i = 0; unicode && i < 4; ++i) {
                if (!IsOneOf("0123456789abcdefABCDEF")) {
                    return Fail("\\u needs four hexadecimal digits");
                }
                Advance();
            }
        }
    }

    bool Digits() {
        if (!IsDigit()) return Fail("expected a digit");
        while (IsDigit()) Advance();
        return true;
    }

    bool Number() {
        if (Is('-')) Advance();
        // A leading zero must stand alone: 0 and 0.5 pass, while 01 fails at column 2.
        if (Is('0')) {
            Advance();
            if (IsDigit()) return Fail("a number cannot start with 0");
        } else if (!Digits()) {
            return false;
        }
        if (Is('.')) {
            Advance();
            if (!Digits()) return false;
        }
        // An exponent needs digits after its optional sign, so 1e5 and 1e-5 pass and 1e+ fails.
        if (IsOneOf("eE")) {
            Advance();
            if (IsOneOf("+-")) Advance();
            if (!Digits()) return false;
        }
        return true;
    }

    // Compares letter by letter, so trux is reported at the x. In truex the word itself passes,
    // and Run then complains about the text after it.
    bool Word(const char* word) {
        for (const char* c = word; *c; ++c) {
            if (!Is(*c)) return Fail(std::string("expected ") + word);
            Advance();
        }
        return true;
    }

    // Held by reference, so the text must outlive the checker.
    const std::string& text_;
    size_t pos_ = 0;
    int line_ = 1;
    int column_ = 1;
    std::string error_;
};

}  // namespace

std::optional<std::string> JsonSyntaxError(const std::string& text) {
    return Checker(text).Run();
}
