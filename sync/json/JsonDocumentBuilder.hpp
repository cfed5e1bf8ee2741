#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sync/json/JsonByteScan.hpp"
#include "sync/json/JsonDocument.hpp"
#include "sync/json/JsonValue.hpp"

namespace DBXSync::JsonDetail {

// Builds one document as a reader walks its text: values are appended in document order,
// containers opened and closed around their members. Keys are kept once per document, which
// also makes a repeated key in an object cheap to see.
class JsonDocumentBuilder {
  public:
    // `textSize`: about the size of the text read, from which the buffers are reserved.
    explicit JsonDocumentBuilder(std::size_t textSize);
    // Builds on `text` itself, which the reader then reads through Text(): texts and keys stay
    // where they stand in it, escaped texts are decoded where they stand once the document is
    // read. The document keeps the whole text.
    explicit JsonDocumentBuilder(std::string&& text);

    // The text given to read in place.
    std::string_view Text() const { return _document->text; }
    // Hands that text back, unchanged, when the read is given up.
    std::string TakeText() { return std::move(_document->text); }

    void AddHeld(const JsonNode& node) { Push(node); }
    void AddText(std::string_view text) {
        if (text.size() > UINT32_MAX) TooLarge();
        JsonNode node;
        node.kind = JsonKind::String;
        node.size = static_cast<std::uint32_t>(text.size());
        if (_inPlace) {
            node.position = static_cast<std::uint64_t>(text.data() - _document->text.data());
        } else {
            node.position = _document->text.size();
            _document->text.append(text);
        }
        Push(node);
    }
    // The text of a string token (quotes included), escapes decoded.
    void AddDecodedText(std::string_view token);
    void Open(JsonKind kind);
    // Adds a key to the innermost open object; false when that object has it already.
    // `readable`: bytes that may be read from the key's first on; with 16 or more the key is
    // compared in one load.
    bool AddKey(std::string_view key, std::size_t readable = 0);
    // The length of the key guessed to come next in the innermost open object when the
    // `readable` bytes at `at` begin with it and its closing quote, else NOT_GUESSED: most keys
    // of a listing are told in one load this way, before their text is scanned.
    std::size_t GuessedKeyLength(const char* at, std::size_t readable) const;
    // Adds the key GuessedKeyLength found, like AddKey.
    bool AddGuessedKey() { return TakeKey(Guess()); }
    static constexpr std::size_t NOT_GUESSED = SIZE_MAX;
    // Closes the innermost open container, which has `members` members.
    void Close(std::uint32_t members);

    std::size_t Mark() const { return _document->nodes.size(); }
    // Drops the nodes from `mark` on (a member read but left out).
    void DropFrom(std::size_t mark) { _document->nodes.resize(mark); }

    // The value of the first node.
    JsonValue Finish();

  private:
    static constexpr std::uint32_t NO_KEY = UINT32_MAX;

    struct OpenContainer {
        std::uint32_t node;
        std::uint32_t object;  // the object's serial number, for the keys
        std::size_t firstKey;
        std::uint32_t lastKey = NO_KEY;  // the key added last
        std::uint32_t guess = NO_KEY;    // the key that followed it last time
        std::uint64_t smallKeys = 0;     // the keys below SMALL_KEYS it has, one bit each
    };
    // The first keys of a document, which are most of its keys, are told apart in an object
    // by a bit each: no record to keep and give back on closing it.
    static constexpr std::uint32_t SMALL_KEYS = 64;
    static constexpr std::size_t KEY_HEAD = 16;
    struct Key {
        std::uint64_t position;
        std::uint32_t size;
        std::uint32_t lastObject = 0;  // serial of the innermost open object that has it
        std::uint32_t next = NO_KEY;   // the key that followed it last time
        // Its first bytes, then (when shorter) its closing quote and zeros.
        char head[KEY_HEAD] = {};
    };

    void Push(const JsonNode& node) {
        std::vector<JsonNode>& nodes = _document->nodes;
        if (nodes.size() == UINT32_MAX) TooLarge();
        nodes.push_back(node);
    }
    [[noreturn]] static void TooLarge();
    std::uint32_t Guess() const { return _open.back().guess; }
    // Adds `key` to the innermost open object, remembering it for the next guess.
    bool TakeKey(std::uint32_t key) {
        OpenContainer& open = _open.back();
        if (open.lastKey == NO_KEY) {
            _firstKey = key;
        } else {
            _keys[open.lastKey].next = key;
        }
        open.lastKey = key;
        const Key& known = _keys[key];
        open.guess = known.next;
        if (Repeats(key, open)) return false;
        JsonNode node;
        node.kind = JsonKind::String;
        node.size = known.size;
        node.position = known.position;
        Push(node);
        return true;
    }
    bool IsKey(std::uint32_t key, std::string_view text, std::size_t readable) const;
    std::uint32_t Intern(std::string_view key, std::size_t readable);
    // Whether the innermost open object has `key` already; takes it for that object if not.
    bool Repeats(std::uint32_t key, OpenContainer& open) {
        if (key < SMALL_KEYS) {
            const std::uint64_t bit = std::uint64_t{1} << key;
            if ((open.smallKeys & bit) != 0) return true;
            open.smallKeys |= bit;
            return false;
        }
        return RepeatsLargeKey(key, open);
    }
    bool RepeatsLargeKey(std::uint32_t key, OpenContainer& open);
    void GrowTable();

    std::shared_ptr<JsonDocument> _document;
    std::vector<OpenContainer> _open;
    struct OpenKey {
        std::uint32_t key;
        std::uint32_t lastObject;  // the key's lastObject before this object took it
    };
    // The keys of all open objects. Closing an object gives its keys their lastObject back, so
    // a key's lastObject always names the innermost open object that has it.
    std::vector<OpenKey> _openKeys;
    // Objects of one document mostly repeat the keys of the one before in the same order, so
    // each key remembers its follower and the hash table is asked only when that guess fails.
    std::vector<Key> _keys;
    std::vector<std::uint32_t> _table;  // open addressing over _keys, a power of two in size
    std::uint32_t _firstKey = NO_KEY;   // the first key of the object opened last
    std::uint32_t _objects = 0;
    bool _inPlace = false;
    std::vector<std::uint32_t> _escaped;  // in place: the text nodes still to decode
};

inline std::size_t JsonDocumentBuilder::GuessedKeyLength(const char* at,
                                                         std::size_t readable) const {
#if defined(DBXSYNC_JSON_SIXTEEN_BYTES)
    const std::uint32_t guess = Guess();
    if (guess == NO_KEY || readable < KEY_HEAD) return NOT_GUESSED;
    const Key& known = _keys[guess];
    if (known.size >= KEY_HEAD) return NOT_GUESSED;
    // The key and its closing quote.
    if (!SameLeadingBytes(known.head, at, known.size + 1)) return NOT_GUESSED;
    return known.size;
#else
    return NOT_GUESSED;
#endif
}

}  // namespace DBXSync::JsonDetail
