#include "sync/json/JsonDocumentBuilder.hpp"

#include <algorithm>
#include <cstring>

#include "sync/json/JsonByteScan.hpp"
#include "sync/json/JsonReadError.hpp"
#include "sync/json/JsonText.hpp"

namespace DBXSync::JsonDetail {
namespace {

constexpr std::size_t FIRST_KEY_SLOTS = 64;
// Bytes of text per node in a typical document, to reserve the nodes once.
constexpr std::size_t BYTES_PER_NODE = 16;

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

void CheckSize(std::size_t size) {
    if (size > UINT32_MAX) throw JsonReadError("JSON document too large");
}

}  // namespace

JsonDocumentBuilder::JsonDocumentBuilder(std::size_t textSize)
    : _document(std::make_shared<JsonDocument>()), _keys(FIRST_KEY_SLOTS) {
    // Decoded texts are never longer than the text read, so the buffer never moves; pages
    // reserved but not written cost no memory.
    _document->text.reserve(textSize);
    _document->nodes.reserve(textSize / BYTES_PER_NODE + 1);
}

void JsonDocumentBuilder::Push(const JsonNode& node) {
    std::vector<JsonNode>& nodes = _document->nodes;
    if (nodes.size() == UINT32_MAX) CheckSize(nodes.size() + 1);
    nodes.push_back(node);
}

void JsonDocumentBuilder::AddText(std::string_view text) {
    CheckSize(text.size());
    JsonNode node;
    node.kind = JsonKind::String;
    node.size = static_cast<std::uint32_t>(text.size());
    node.position = _document->text.size();
    _document->text.append(text);
    Push(node);
}

void JsonDocumentBuilder::AddDecodedText(std::string_view token) {
    std::string& text = _document->text;
    const std::size_t start = text.size();
    AppendDecodedText(text, token);
    CheckSize(text.size() - start);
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
    _open.push_back({index, kind == JsonKind::Object ? ++_objects : 0, _openKeys.size()});
}

void JsonDocumentBuilder::Close(std::uint32_t members) {
    const OpenContainer open = _open.back();
    _open.pop_back();
    _openKeys.resize(open.firstKey);
    JsonNode& node = _document->nodes[open.node];
    node.size = members;
    node.position = _document->nodes.size();
}

void JsonDocumentBuilder::GrowKeys() {
    std::vector<KeySlot> old(_keys.size() * 2);
    old.swap(_keys);
    const std::size_t mask = _keys.size() - 1;
    for (const KeySlot& slot : old) {
        if (slot.position == EMPTY) continue;
        std::size_t at = KeyHash({_document->text.data() + slot.position, slot.size}) & mask;
        while (_keys[at].position != EMPTY) at = (at + 1) & mask;
        _keys[at] = slot;
    }
}

JsonDocumentBuilder::KeySlot& JsonDocumentBuilder::Intern(std::string_view key) {
    CheckSize(key.size());
    const std::string& text = _document->text;
    const std::size_t mask = _keys.size() - 1;
    std::size_t at = KeyHash(key) & mask;
    while (true) {
        KeySlot& slot = _keys[at];
        if (slot.position == EMPTY) break;
        if (slot.size == key.size() &&
            std::memcmp(text.data() + slot.position, key.data(), key.size()) == 0) {
            return slot;
        }
        at = (at + 1) & mask;
    }
    if (2 * (_keyCount + 1) > _keys.size()) {
        GrowKeys();
        return Intern(key);
    }
    KeySlot& slot = _keys[at];
    slot.position = text.size();
    slot.size = static_cast<std::uint32_t>(key.size());
    _document->text.append(key);
    ++_keyCount;
    return slot;
}

bool JsonDocumentBuilder::AddKey(std::string_view key) {
    const OpenContainer& open = _open.back();
    KeySlot& slot = Intern(key);
    if (slot.lastObject == open.object) return false;
    // A later object is one inside this one that had the key meanwhile: look through this
    // object's keys.
    if (slot.lastObject > open.object &&
        std::find(_openKeys.begin() + static_cast<std::ptrdiff_t>(open.firstKey), _openKeys.end(),
                  slot.position) != _openKeys.end()) {
        return false;
    }
    slot.lastObject = open.object;
    _openKeys.push_back(slot.position);
    JsonNode node;
    node.kind = JsonKind::String;
    node.size = slot.size;
    node.position = slot.position;
    Push(node);
    return true;
}

JsonValue JsonDocumentBuilder::Finish() {
    return JsonValue(std::move(_document), 0);
}

}  // namespace DBXSync::JsonDetail
