/*
 * Turns JSON text into a tree of SettingsValue by recursive descent, in one forward pass. Document
 * asks Value for the outermost value, and Value calls itself for what lists and objects hold and
 * leaves texts and numbers to Text and Number. They share one read position, which moves past what
 * was accepted and which Fail puts into its message. The first fault throws, so a caller gets a
 * whole tree or none. ReadSettingsJson loads the file into memory first and puts its path in front
 * of a parse fault.
 */
#include "platform/services/SettingsJson.hpp"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace platform {
namespace {

// The outermost value has depth 0, so 65 nested lists pass and a value at depth 65 fails. The
// limit bounds the recursion of Value, which a long run of '[' could otherwise drive until the
// stack overflows.
constexpr int kMaximumDepth = 64;

// Good for one document, as the position only moves forward. It reads from a view, so the text
// must outlive the parser.
class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    SettingsValue Document() {
        SettingsValue value = Value(0);
        SkipSpace();
        if (pos_ != text_.size()) Fail("unexpected text after the value");
        return value;
    }

  private:
    // The offset is where reading stopped, which can be just past the culprit: an unknown escape
    // is noticed after its letter was consumed.
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error(what + " at offset " + std::to_string(pos_));
    }
    void SkipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }
    // Skips white space even when it then returns false, so callers can try one character after
    // another.
    bool Take(char c) {
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    void Expect(char c) {
        if (!Take(c)) Fail(std::string("expected '") + c + "'");
    }
    // Does not look at what follows the word: of "nullx" it takes "null", and the caller then
    // stumbles over the "x".
    bool TakeWord(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    SettingsValue Value(int depth) {
        if (depth > kMaximumDepth) Fail("nesting too deep");
        SkipSpace();
        if (pos_ >= text_.size()) Fail("expected a value");
        SettingsValue value;
        const char c = text_[pos_];
        if (c == '{') {
            ++pos_;
            value.kind = SettingsValue::Kind::Object;
            // The empty object is settled here because the loop wants a key after '{' and after
            // each comma, which makes a trailing comma a fault.
            if (Take('}')) return value;
            do {
                SkipSpace();
                std::string key = Text();
                Expect(':');
                value.members.push_back({std::move(key), Value(depth + 1)});
            } while (Take(','));
            Expect('}');
        } else if (c == '[') {
            ++pos_;
            value.kind = SettingsValue::Kind::Array;
            if (Take(']')) return value;
            do {
                value.items.push_back(Value(depth + 1));
            } while (Take(','));
            Expect(']');
        } else if (c == '"') {
            value.kind = SettingsValue::Kind::Text;
            value.text = Text();
        } else if (TakeWord("true") || TakeWord("false")) {
            value.kind = SettingsValue::Kind::Bool;
            value.boolean = c == 't';
        } else if (TakeWord("null")) {
            value.kind = SettingsValue::Kind::Null;
        } else {
            Number(value);
        }
        return value;
    }

    void Number(SettingsValue& value) {
        const size_t start = pos_;
        bool integral = true;
        if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
        auto digits = [&] {
            const size_t from = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
            return pos_ > from;
        };
        if (!digits()) Fail("expected a value");
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            integral = false;
            if (!digits()) Fail("expected digits after '.'");
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            integral = false;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (!digits()) Fail("expected digits in the exponent");
        }
        const std::string token(text_.substr(start, pos_ - start));
        value.number = std::strtod(token.c_str(), nullptr);
        value.kind = SettingsValue::Kind::Number;
        // Only a token without fraction and exponent can become an Integer, so "1.0" and "1e3"
        // stay Number. A whole number outside 64 bits, such as 9223372036854775808, makes
        // from_chars report an error and stays Number too, held as a double.
        if (integral) {
            std::int64_t integer = 0;
            auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), integer);
            if (error == std::errc() && end == token.data() + token.size()) {
                value.kind = SettingsValue::Kind::Integer;
                value.integer = integer;
            }
        }
    }

    // Each digit shifts the earlier ones up by four bits: "00e9" gives 14 * 16 + 9 = 233.
    unsigned Hex4() {
        if (pos_ + 4 > text_.size()) Fail("expected four hexadecimal digits");
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = text_[pos_++];
            code <<= 4;
            if (h >= '0' && h <= '9') {
                code |= static_cast<unsigned>(h - '0');
            } else if (h >= 'a' && h <= 'f') {
                code |= static_cast<unsigned>(h - 'a' + 10);
            } else if (h >= 'A' && h <= 'F') {
                code |= static_cast<unsigned>(h - 'A' + 10);
            } else {
                Fail("expected four hexadecimal digits");
            }
        }
        return code;
    }

    // Writes the code in one to four bytes; in the longer forms the first byte tells the length
    // and the others carry six bits each: 0xE9 becomes 0xC3 0xA9.
    static void AppendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    std::string Text() {
        if (pos_ >= text_.size() || text_[pos_] != '"') Fail("expected a text in quotes");
        ++pos_;
        std::string out;
        while (true) {
            if (pos_ >= text_.size()) Fail("unterminated text");
            const char c = text_[pos_++];
            if (c == '"') return out;
            // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed
            // and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) Fail("control character in a text");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size()) Fail("unterminated text");
            const char e = text_[pos_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned code = Hex4();
                    if (code >= 0xD800 && code < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
                        pos_ += 2;
                        const unsigned low = Hex4();
                        if (low < 0xDC00 || low >= 0xE000) Fail("unpaired surrogate");
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    } else if (code >= 0xD800 && code < 0xE000) {
                        Fail("unpaired surrogate");
                    }
                    AppendUtf8(out, code);
                    break;
                }
                default:
                    Fail("unknown escape");
            }
        }
    }

    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace

// Runs through the members without stopping early, so that the last match wins: {"a":1,"a":2}
// gives 2. The pointer leads into this value's own members and is good only until they change or
// the value goes.
const SettingsValue* SettingsValue::Find(const std::string& key) const {
    const SettingsValue* found = nullptr;
    for (const auto& [name, value] : members) {
        if (name == key) found = &value;
    }
    return found;
}

const char* SettingsKindName(SettingsValue::Kind kind) {
    switch (kind) {
        case SettingsValue::Kind::Null:
            return "null";
        case SettingsValue::Kind::Bool:
            return "a bool";
        case SettingsValue::Kind::Integer:
            return "an integer";
        case SettingsValue::Kind::Number:
            return "a number";
        case SettingsValue::Kind::Text:
            return "a text";
        case SettingsValue::Kind::Array:
            return "a list";
        case SettingsValue::Kind::Object:
            return "an object";
    }
    return "a value";
}

SettingsValue ParseSettingsJson(std::string_view text) {
    return Parser(text).Document();
}

SettingsValue ReadSettingsJson(const std::filesystem::path& file) {
    // A folder opens like a file and reads as nothing, which says nothing of the mistake.
    std::error_code error;
    // With the error code the check does not throw: a missing path counts as no folder and is
    // reported by the open below.
    if (std::filesystem::is_directory(file, error)) {
        throw std::runtime_error(file.string() + " is a folder, not a JSON file");
    }
    // Binary mode keeps the bytes as they are, so that offsets in messages match the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    std::stringstream content;
    content << in.rdbuf();
    if (content.str().empty()) throw std::runtime_error(file.string() + " is empty");
    try {
        return ParseSettingsJson(content.str());
    } catch (const std::exception& error) {
        throw std::runtime_error(file.string() + ": " + error.what());
    }
}

}  // namespace platform
