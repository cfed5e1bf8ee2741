/*
 * Reads plain JSON by recursive descent in one forward pass, adding nodes to a JsonDocumentBuilder
 * as it goes. ReadValue picks a routine by the first character, and a routine that succeeds leaves
 * `_at` just past what it read. A false result is passed up through every level and ends the read,
 * so containers may be left open in the builder, whose nodes are then dropped with it. When
 * reading in place, the builder owns the text during the read and gives it back on failure.
 */
#include "sync/json/JsonStandardRead.hpp"

#include "sync/json/JsonAnonymous.hpp"
#include "sync/json/JsonByteScan.hpp"
#include "sync/json/JsonDocumentBuilder.hpp"
#include "sync/json/JsonScratch.hpp"

namespace DBXSync::JsonDetail {
namespace {

// The four white space characters of the JSON standard. Others, such as U+00A0 between tokens,
// make this reader give up.
bool IsSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Deliberately loose: it marks how far a number token reaches, not whether it is well formed.
// "1-2" is one token and goes to ParseAnonymousNumber whole.
bool IsNumberCharacter(char c) {
    return IsDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

class StandardReader {
  public:
    StandardReader(std::string_view text, JsonDocumentBuilder& builder)
        : _at(text.data()), _end(text.data() + text.size()), _builder(builder) {}

    bool ReadDocument(StandardRoot root) {
        SkipSpace();
        if (_at == _end) return false;
        bool read = false;
        if (root == StandardRoot::Object) {
            // The root is level 1 here, as it is when ReadValue(0) adds one for a container, so
            // the depth limit is the same for each kind of root. Empty keys are skipped in this
            // object only; objects nested in it come through ReadValue, which passes false.
            read = *_at == '{' && ReadObject(1, true);
        } else if (root == StandardRoot::Array) {
            read = *_at == '[' && ReadArray(1);
        } else {
            read = ReadValue(0);
        }
        SkipSpace();
        // Only white space may follow the root: "{} x" is not read.
        return read && _at == _end;
    }

  private:
    void SkipSpace() {
        while (_at != _end && IsSpace(*_at)) ++_at;
    }

    // After a member: white space, then `close` or a comma; true when the container goes on.
    bool NextMember(char close, bool& more) {
        SkipSpace();
        if (_at == _end) return false;
        if (*_at == ',') {
            ++_at;
            // Leaves `_at` on the next member's first character. In "[1,]" that is the bracket,
            // which no value starts with, so a trailing comma fails the read.
            SkipSpace();
            more = true;
            return true;
        }
        more = false;
        if (*_at != close) return false;
        ++_at;
        return true;
    }

    // The caller makes sure that `_at` is not at the end, as the first character is read
    // unchecked.
    bool ReadValue(int depth) {
        switch (*_at) {
            case '{':
                return ReadObject(depth + 1, false);
            case '[':
                return ReadArray(depth + 1);
            case '"':
                return ReadText();
            case 't':
                return ReadLiteral("true", JsonNode::Holding(JsonKind::Bool, 1));
            case 'f':
                return ReadLiteral("false", JsonNode::Holding(JsonKind::Bool, 0));
            case 'n':
                return ReadLiteral("null", JsonNode());
            default:
                return ReadNumber();
        }
    }

    // What follows the word is not looked at here: "nullx" fails in the caller, which finds
    // neither a comma, a closing bracket nor the end.
    bool ReadLiteral(std::string_view word, const JsonNode& value) {
        if (static_cast<std::size_t>(_end - _at) < word.size() ||
            std::string_view(_at, word.size()) != word) {
            return false;
        }
        _at += word.size();
        _builder.AddHeld(value);
        return true;
    }

    // The string token at `_at` (quotes included), and whether it holds a backslash.
    bool ScanString(std::string_view& token, bool& escaped) {
        const char* start = _at;
        escaped = false;
        const std::string_view rest(_at, static_cast<std::size_t>(_end - _at));
        for (const char* c = _at + SkipPlainString(rest, 1); c != _end; ++c) {
            if (*c == '"') {
                _at = c + 1;
                token = std::string_view(start, static_cast<std::size_t>(_at - start));
                return true;
            }
            if (*c == '\\') {
                escaped = true;
                // Passes the character after the backslash, so an escaped quote does not close the
                // string. A text ending on the backslash fails.
                if (++c == _end) return false;
            }
        }
        return false;
    }

    bool ReadText() {
        std::string_view token;
        bool escaped = false;
        if (!ScanString(token, escaped)) return false;
        if (escaped) {
            _builder.AddDecodedText(token);
        } else {
            _builder.AddText(token.substr(1, token.size() - 2));
        }
        return true;
    }

    bool ReadNumber() {
        const char* start = _at;
        if (*start != '-' && !IsDigit(*start)) return false;
        // Integers of up to 18 digits, most numbers of a listing, are taken as they are passed.
        if (*_at == '-') ++_at;
        const char* digits = _at;
        std::uint64_t magnitude = 0;
        for (; _at != _end && IsDigit(*_at); ++_at) {
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(*_at - '0');
        }
        // The largest 18-digit number, 10^18 - 1, is below 2^63, so neither the cast nor the
        // negation can overflow. A longer run of digits may wrap `magnitude`, which is unsigned,
        // but the value is then unused. "-42," is taken here as 42 and negated; "12.5" stops at
        // the point and is parsed again from `start` below.
        constexpr std::ptrdiff_t EXACT_DIGITS = 18;
        if (_at != digits && _at - digits <= EXACT_DIGITS &&
            (_at == _end || !IsNumberCharacter(*_at))) {
            const auto integer = static_cast<std::int64_t>(magnitude);
            _builder.AddHeld(IntegerNode(*start == '-' ? -integer : integer));
            return true;
        }
        while (_at != _end && IsNumberCharacter(*_at)) ++_at;
        _builder.AddHeld(
            ParseAnonymousNumber(std::string_view(start, static_cast<std::size_t>(_at - start))));
        return true;
    }

    bool ReadArray(int depth) {
        // Refuses level 257, which keeps the recursion, and with it the stack, bounded.
        if (depth > MAX_NESTING) return false;
        ++_at;
        SkipSpace();
        _builder.Open(JsonKind::Array);
        std::uint32_t members = 0;
        bool more = _at != _end && *_at != ']';
        if (!more) {
            if (_at == _end) return false;
            ++_at;
        }
        while (more) {
            if (_at == _end || !ReadValue(depth)) return false;
            ++members;
            if (!NextMember(']', more)) return false;
        }
        // The count is known only now, so the node opened before the members gets it on closing.
        _builder.Close(members);
        return true;
    }

    // With `skipEmptyKeys`, a member whose key is empty is read and then dropped.
    bool ReadObject(int depth, bool skipEmptyKeys) {
        if (depth > MAX_NESTING) return false;
        ++_at;
        SkipSpace();
        _builder.Open(JsonKind::Object);
        std::uint32_t members = 0;
        bool more = _at != _end && *_at != '}';
        if (!more) {
            if (_at == _end) return false;
            ++_at;
        }
        while (more) {
            if (_at == _end || *_at != '"') return false;
            // A guess would leave `keyToken` unset, and the empty key is recognised by its token,
            // so no guess is asked for while empty keys are skipped.
            const std::size_t guessed = skipEmptyKeys
                                            ? JsonDocumentBuilder::NOT_GUESSED
                                            : _builder.GuessedKeyLength(_at + 1, Left() - 1);
            std::string_view keyToken;
            if (guessed == JsonDocumentBuilder::NOT_GUESSED) {
                bool escaped = false;
                if (!ScanString(keyToken, escaped)) return false;
            } else {
                // The guessed length leaves out the two quotes.
                _at += guessed + 2;
            }
            SkipSpace();
            if (_at == _end || *_at != ':') return false;
            ++_at;
            SkipSpace();
            if (_at == _end) return false;
            // Keys are kept as written, escapes and all.
            if (skipEmptyKeys && keyToken.size() == 2) {
                // The value still has to be read to find its end and to reject a malformed one.
                // Its nodes are then removed and the member is not counted: {"":1,"a":2} closes
                // with one member.
                const std::size_t mark = _builder.Mark();
                if (!ReadValue(depth)) return false;
                _builder.DropFrom(mark);
            } else {
                if (!AddKey(guessed, keyToken)) return false;
                if (!ReadValue(depth)) return false;
                ++members;
            }
            if (!NextMember('}', more)) return false;
        }
        _builder.Close(members);
        return true;
    }

    std::size_t Left() const { return static_cast<std::size_t>(_end - _at); }

    // A false result from the builder makes the whole read fail.
    bool AddKey(std::size_t guessed, std::string_view keyToken) {
        if (guessed != JsonDocumentBuilder::NOT_GUESSED) return _builder.AddGuessedKey();
        const std::string_view key = keyToken.substr(1, keyToken.size() - 2);
        // The second argument is the number of bytes from the key's start to the end of the
        // document, not the key's length.
        return _builder.AddKey(key, static_cast<std::size_t>(_end - key.data()));
    }

    const char* _at;
    const char* _end;
    JsonDocumentBuilder& _builder;
};

}  // namespace

std::optional<JsonValue> ReadStandard(std::string_view json, StandardRoot root) {
    JsonDocumentBuilder builder(json.size());
    if (!StandardReader(json, builder).ReadDocument(root)) return std::nullopt;
    return builder.Finish();
}

std::optional<JsonValue> ReadStandardInPlace(std::string& json, StandardRoot root) {
    JsonDocumentBuilder builder(std::move(json));
    // `json` has been moved from, so the reader must work on the builder's text.
    if (!StandardReader(builder.Text(), builder).ReadDocument(root)) {
        json = builder.TakeText();
        return std::nullopt;
    }
    return builder.Finish();
}

}  // namespace DBXSync::JsonDetail
