#include "sync/json/JsonStandardRead.hpp"

#include <vector>

#include "sync/json/JsonAnonymous.hpp"
#include "sync/json/JsonByteScan.hpp"
#include "sync/json/JsonScratch.hpp"
#include "sync/json/JsonText.hpp"

namespace DBXSync::JsonDetail {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool IsNumberCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Stacks kept between reads past these sizes are let go after one large document.
constexpr std::size_t KEPT_ELEMENTS = 16 * 1024;
constexpr std::size_t KEPT_ENTRIES = 4 * 1024;

// The members being read, for all open containers at once: a container's members are moved
// into it, made with its final size, when it closes. Kept per thread between reads.
struct Members {
    std::vector<JsonValue> elements;
    std::vector<JsonObject::Entry> entries;
};

Members& ThisThreadMembers() {
    thread_local Members members;
    return members;
}

// Empties the stacks at the end of a read, whether it went through or not.
class MembersInUse {
  public:
    MembersInUse() : _members(ThisThreadMembers()) {}
    ~MembersInUse() {
        _members.elements.clear();
        _members.entries.clear();
        if (_members.elements.capacity() > KEPT_ELEMENTS) {
            std::vector<JsonValue>().swap(_members.elements);
        }
        if (_members.entries.capacity() > KEPT_ENTRIES) {
            std::vector<JsonObject::Entry>().swap(_members.entries);
        }
    }
    MembersInUse(const MembersInUse&) = delete;
    MembersInUse& operator=(const MembersInUse&) = delete;
    Members& Get() { return _members; }

  private:
    Members& _members;
};

class StandardReader {
  public:
    StandardReader(std::string_view text, Members& members)
        : _at(text.data()), _end(text.data() + text.size()), _members(members) {}

    bool ReadDocument(StandardRoot root, JsonValue& out) {
        SkipSpace();
        if (_at == _end) return false;
        bool read = false;
        if (root == StandardRoot::Object) {
            read = *_at == '{' && ReadObject(out, 1, true);
        } else if (root == StandardRoot::Array) {
            read = *_at == '[' && ReadArray(out, 1);
        } else {
            read = ReadValue(out, 0);
        }
        SkipSpace();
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
            SkipSpace();
            more = true;
            return true;
        }
        more = false;
        if (*_at != close) return false;
        ++_at;
        return true;
    }

    bool ReadValue(JsonValue& out, int depth) {
        switch (*_at) {
            case '{':
                return ReadObject(out, depth + 1, false);
            case '[':
                return ReadArray(out, depth + 1);
            case '"':
                return ReadText(out);
            case 't':
                return ReadLiteral("true", out, true);
            case 'f':
                return ReadLiteral("false", out, false);
            case 'n':
                return ReadLiteral("null", out, nullptr);
            default:
                return ReadNumber(out);
        }
    }

    bool ReadLiteral(std::string_view word, JsonValue& out, JsonValue value) {
        if (static_cast<std::size_t>(_end - _at) < word.size() ||
            std::string_view(_at, word.size()) != word) {
            return false;
        }
        _at += word.size();
        out = std::move(value);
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
                if (++c == _end) return false;
            }
        }
        return false;
    }

    bool ReadText(JsonValue& out) {
        std::string_view token;
        bool escaped = false;
        if (!ScanString(token, escaped)) return false;
        if (escaped) {
            out = DecodeTextToken(token);
        } else {
            out = std::string(token.substr(1, token.size() - 2));
        }
        return true;
    }

    bool ReadNumber(JsonValue& out) {
        const char* start = _at;
        if (*start != '-' && (*start < '0' || *start > '9')) return false;
        while (_at != _end && IsNumberCharacter(*_at)) ++_at;
        out = ParseAnonymousNumber(std::string_view(start, static_cast<std::size_t>(_at - start)));
        return true;
    }

    bool ReadArray(JsonValue& out, int depth) {
        if (depth > MAX_NESTING) return false;
        ++_at;
        SkipSpace();
        std::vector<JsonValue>& elements = _members.elements;
        const std::size_t first = elements.size();
        bool more = _at != _end && *_at != ']';
        if (!more) {
            if (_at == _end) return false;
            ++_at;
        }
        while (more) {
            if (_at == _end) return false;
            JsonValue element;
            if (!ReadValue(element, depth)) return false;
            elements.push_back(std::move(element));
            if (!NextMember(']', more)) return false;
        }
        JsonArray array(elements.size() - first);
        for (std::size_t i = first; i < elements.size(); ++i) {
            array.push_back(std::move(elements[i]));
        }
        elements.resize(first);
        out = std::move(array);
        return true;
    }

    bool ReadObject(JsonValue& out, int depth, bool skipEmptyKeys) {
        if (depth > MAX_NESTING) return false;
        ++_at;
        SkipSpace();
        std::vector<JsonObject::Entry>& entries = _members.entries;
        const std::size_t first = entries.size();
        bool more = _at != _end && *_at != '}';
        if (!more) {
            if (_at == _end) return false;
            ++_at;
        }
        while (more) {
            std::string_view keyToken;
            bool escaped = false;
            if (_at == _end || *_at != '"' || !ScanString(keyToken, escaped)) return false;
            SkipSpace();
            if (_at == _end || *_at != ':') return false;
            ++_at;
            SkipSpace();
            if (_at == _end) return false;
            JsonValue value;
            if (!ReadValue(value, depth)) return false;
            // Keys are kept as written, escapes and all.
            if (!skipEmptyKeys || keyToken.size() > 2) {
                entries.emplace_back(std::string(keyToken.substr(1, keyToken.size() - 2)),
                                     std::move(value));
            }
            if (!NextMember('}', more)) return false;
        }
        std::optional<JsonObject> object =
            JsonObject::FromEntries(std::span(entries).subspan(first));
        if (!object) return false;
        entries.resize(first);
        out = std::move(*object);
        return true;
    }

    const char* _at;
    const char* _end;
    Members& _members;
};

}  // namespace

std::optional<JsonValue> ReadStandard(std::string_view json, StandardRoot root) {
    MembersInUse members;
    JsonValue value;
    if (!StandardReader(json, members.Get()).ReadDocument(root, value)) return std::nullopt;
    return value;
}

}  // namespace DBXSync::JsonDetail
