#include "sync/json/JsonDocumentBuilder.hpp"

#include <algorithm>
#include <cstring>

#include "sync/json/JsonReadError.hpp"
#include "sync/json/JsonRecycledBuffers.hpp"
#include "sync/json/JsonText.hpp"

namespace DBXSync::JsonDetail {
namespace {

constexpr std::size_t FIRST_TABLE_SIZE = 64;
constexpr std::uint32_t EMPTY = UINT32_MAX;
// Bytes of text per node in a typical document, to reserve the nodes once.
constexpr std::size_t BYTES_PER_NODE = 16;

// The length in the seed keeps apart keys that differ only by trailing zero bytes, which the
// zero-filled tail alone would not show. Equal texts must hash equally, since GrowTable places
// keys again from their stored text.
std::uint64_t KeyHash(std::string_view key) {
    std::uint64_t hash = key.size() * 0x9E3779B97F4A7C15ULL;
    std::size_t i = 0;
    for (; i + 8 <= key.size(); i += 8) {
        hash = (hash ^ EightBytesAt(key.data() + i)) * 0xFF51AFD7ED558CCDULL;
        hash ^= hash >> 32;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, key.data() + i, key.size() - i);
    hash = (hash ^ tail) * 0xC4CEB9FE1A85EC53ULL;
    return hash ^ (hash >> 29);
}

}  // namespace

JsonDocumentBuilder::JsonDocumentBuilder(std::size_t textSize)
    : _document(std::make_shared<JsonDocument>()), _table(FIRST_TABLE_SIZE, EMPTY) {
    // Decoded texts are never longer than the text read, so the buffer never moves; pages
    // reserved but not written cost no memory.
    JsonRecycledBuffers::Reserve(_document->text, textSize);
    JsonRecycledBuffers::Reserve(_document->nodes, textSize / BYTES_PER_NODE + 1);
}

JsonDocumentBuilder::JsonDocumentBuilder(std::string&& text)
    : _document(std::make_shared<JsonDocument>()), _table(FIRST_TABLE_SIZE, EMPTY), _inPlace(true) {
    // The size must be read before the move below empties the string; 1600 bytes of text reserve
    // 101 nodes.
    JsonRecycledBuffers::Reserve(_document->nodes, text.size() / BYTES_PER_NODE + 1);
    _document->text = std::move(text);
}

void JsonDocumentBuilder::TooLarge() {
    throw JsonReadError("JSON document too large");
}

void JsonDocumentBuilder::AddDecodedText(std::string_view token) {
    if (_inPlace) {
        // Kept raw until the read is through, so that a read given up leaves the text as it was.
        _escaped.push_back(static_cast<std::uint32_t>(_document->nodes.size()));
        // The node pushed here has the index just noted. The token must lie in the document's own
        // buffer, because AddText stores its offset there.
        AddText(token.substr(1, token.size() - 2));
        return;
    }
    std::string& text = _document->text;
    const std::size_t start = text.size();
    AppendDecodedText(text, token);
    if (text.size() - start > UINT32_MAX) TooLarge();
    JsonNode node;
    node.kind = JsonKind::String;
    node.size = static_cast<std::uint32_t>(text.size() - start);
    node.position = start;
    Push(node);
}

void JsonDocumentBuilder::Open(JsonKind kind) {
    const auto index = static_cast<std::uint32_t>(_document->nodes.size());
    JsonNode node;
    node.kind = kind;
    Push(node);
    if (kind == JsonKind::Object) {
        // Serials start at 1, so a key's initial lastObject of 0 matches no open object.
        _open.push_back({index, ++_objects, _openKeys.size(), NO_KEY, _firstKey});
    } else {
        _open.push_back({index, 0, _openKeys.size()});
    }
}

// The end is the node count at this moment, so all members must be in place. For {"a":[1,2]} the
// nodes are object, key, array, 1 and 2, and both containers end at 5.
void JsonDocumentBuilder::Close(std::uint32_t members) {
    const OpenContainer open = _open.back();
    _open.pop_back();
    // With key 70 in object 1 and again in nested object 2, closing object 2 sets lastObject back
    // to 1, so another key 70 in object 1 still counts as a repeat.
    for (std::size_t i = open.firstKey; i < _openKeys.size(); ++i) {
        _keys[_openKeys[i].key].lastObject = _openKeys[i].lastObject;
    }
    _openKeys.resize(open.firstKey);
    JsonNode& node = _document->nodes[open.node];
    node.size = members;
    node.position = _document->nodes.size();
}

bool JsonDocumentBuilder::IsKey(std::uint32_t key, std::string_view text,
                                std::size_t readable) const {
    const Key& known = _keys[key];
    if (known.size != text.size()) return false;
    const char* a = _document->text.data() + known.position;
    const char* b = text.data();
#if defined(DBXSYNC_JSON_SIXTEEN_BYTES)
    if (readable >= KEY_HEAD) {
        // Bytes loaded past the key's end do not count.
        if (!SameLeadingBytes(known.head, b, std::min(text.size(), KEY_HEAD))) return false;
        return text.size() <= KEY_HEAD ||
               std::memcmp(a + KEY_HEAD, b + KEY_HEAD, text.size() - KEY_HEAD) == 0;
    }
#endif
    // Keys are short: compared here in words, which is quicker than calling memcmp.
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        if (EightBytesAt(a + i) != EightBytesAt(b + i)) return false;
    }
    for (; i < text.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

void JsonDocumentBuilder::GrowTable() {
    std::vector<std::uint32_t> table(_table.size() * 2, EMPTY);
    const std::size_t mask = table.size() - 1;
    for (std::uint32_t key = 0; key < _keys.size(); ++key) {
        const Key& known = _keys[key];
        std::size_t at = KeyHash({_document->text.data() + known.position, known.size}) & mask;
        while (table[at] != EMPTY) at = (at + 1) & mask;
        table[at] = key;
    }
    _table.swap(table);
}

std::uint32_t JsonDocumentBuilder::Intern(std::string_view text, std::size_t readable) {
    if (text.size() > UINT32_MAX) TooLarge();
    const std::size_t mask = _table.size() - 1;
    std::size_t at = KeyHash(text) & mask;
    // Ends at a free slot at the latest: growth keeps at least half of the table empty.
    for (; _table[at] != EMPTY; at = (at + 1) & mask) {
        if (IsKey(_table[at], text, readable)) return _table[at];
    }
    // A key with this number would read as a free slot.
    if (_keys.size() == EMPTY) TooLarge();
    const auto key = static_cast<std::uint32_t>(_keys.size());
    if (_inPlace) {
        const auto position = static_cast<std::uint64_t>(text.data() - _document->text.data());
        _keys.push_back({position, static_cast<std::uint32_t>(text.size())});
    } else {
        _keys.push_back({_document->text.size(), static_cast<std::uint32_t>(text.size())});
        _document->text.append(text);
    }
    Key& added = _keys.back();
    std::memcpy(added.head, text.data(), std::min(text.size(), KEY_HEAD));
    // The quote lets GuessedKeyLength check text and end together: for id it compares three bytes,
    // so identity fails at the third.
    if (text.size() < KEY_HEAD) added.head[text.size()] = '"';
    _table[at] = key;
    // The 33rd key doubles the first 64 slots to 128.
    if (2 * _keys.size() > _table.size()) GrowTable();
    return key;
}

bool JsonDocumentBuilder::RepeatsLargeKey(std::uint32_t key, OpenContainer& open) {
    Key& known = _keys[key];
    if (known.lastObject == open.object) return true;
    _openKeys.push_back({key, known.lastObject});
    known.lastObject = open.object;
    return false;
}

bool JsonDocumentBuilder::AddKey(std::string_view text, std::size_t readable) {
    const std::uint32_t guess = Guess();
    return TakeKey(guess != NO_KEY && IsKey(guess, text, readable) ? guess
                                                                   : Intern(text, readable));
}

JsonValue JsonDocumentBuilder::Finish() {
    // A decoded text is never longer than its token, so it fits where the token stood.
    std::string decoded;
    for (const std::uint32_t index : _escaped) {
        JsonNode& node = _document->nodes[index];
        char* at = _document->text.data() + node.position;
        decoded.clear();
        // Decoded into a separate buffer, since token and target share the same bytes. A raw a\n
        // has size 3 and shrinks to 2; the byte left over belongs to no node.
        AppendDecodedText(decoded, std::string_view(at - 1, node.size + 2));
        std::memcpy(at, decoded.data(), decoded.size());
        node.size = static_cast<std::uint32_t>(decoded.size());
    }
    return JsonValue(std::move(_document), 0);
}

}  // namespace DBXSync::JsonDetail
