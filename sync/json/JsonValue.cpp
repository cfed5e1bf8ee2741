/*
 * Implements JSON values, arrays and objects as handles on a shared, flat list of nodes. A
 * container's node is followed by its members' nodes, in an object each key directly before its
 * value, and After steps past a whole subtree. Additions go through OwnRoot first, so they do not
 * show in other handles on the same document. Numbers, literals and empty containers need no
 * document: a JsonValue holds their node itself.
 */
#include "sync/json/JsonValue.hpp"

#include <stdexcept>

namespace DBXSync {
namespace {

std::shared_ptr<JsonDocument> NewDocument(JsonKind root, std::size_t nodes) {
    auto document = std::make_shared<JsonDocument>();
    document->nodes.reserve(nodes + 1);
    JsonNode node;
    node.kind = root;
    // For a root, `position` is the index just past its last node, hence 1 while it is empty. For
    // a string node it is the offset of its characters in `text`.
    node.position = 1;
    document->nodes.push_back(node);
    return document;
}

void AppendKey(JsonDocument& document, std::string_view key) {
    // The node stores the length in 32 bits, so a longer text would be cut short silently.
    if (key.size() > UINT32_MAX) throw std::length_error("JSON key too long");
    JsonNode node;
    node.kind = JsonKind::String;
    node.size = static_cast<std::uint32_t>(key.size());
    node.position = document.text.size();
    document.text.append(key);
    document.nodes.push_back(node);
}

}  // namespace

// Makes this handle the sole owner of a document whose node 0 is its container, as AppendMember
// requires. A shared document, or one in which the container is nested, is left alone and only the
// subtree is copied. `kind` matters only when there is no document yet.
JsonDocument& JsonHandle::OwnRoot(JsonKind kind) {
    if (!_document) {
        _document = NewDocument(kind, 0);
    } else if (_index != 0 || _document.use_count() != 1) {
        auto own = std::make_shared<JsonDocument>();
        own->nodes.reserve(_document->After(_index) - _index + 1);
        CopySubtree(*own, *_document, _index);
        _document = std::move(own);
        _index = 0;
    }
    return *_document;
}

void JsonHandle::AppendMember(const JsonValue& value) {
    JsonDocument& document = *_document;
    if (value.Document()) {
        CopySubtree(document, *value.Document(), value.Index());
    } else {
        document.nodes.push_back(value.Node());
    }
    // Nodes are addressed by 32-bit indices.
    if (document.nodes.size() > UINT32_MAX) throw std::length_error("JSON too large");
    JsonNode& root = document.nodes[0];
    // Runs once per member, so an object's size counts pairs, not nodes. Appending 7 to an empty
    // array makes size 1 and position 2.
    ++root.size;
    root.position = document.nodes.size();
}

JsonArray::JsonArray(std::size_t capacity)
    : JsonHandle(NewDocument(JsonKind::Array, capacity), 0) {}

JsonArray::JsonArray(std::initializer_list<JsonValue> values) {
    for (const JsonValue& value : values) push_back(value);
}

JsonValue JsonArray::operator[](std::size_t index) const {
    if (index >= size()) throw std::out_of_range("JSON array index");
    std::uint32_t node = _index + 1;
    // Members differ in node count, so the way to `index` is walked. Visiting a whole array by
    // index takes quadratic time; iterate instead.
    for (std::size_t i = 0; i < index; ++i) node = _document->After(node);
    return JsonValue(_document, node);
}

void JsonArray::push_back(const JsonValue& value) {
    // Copied first: the value may view this very array.
    const JsonValue member = value;
    // If `member` views this document, it holds a second reference, so OwnRoot moves the array to
    // a new one and CopySubtree does not read the list it is growing.
    OwnRoot(JsonKind::Array);
    AppendMember(member);
}

JsonArray::const_iterator JsonArray::begin() const {
    return {&_document, _document ? _index + 1 : 0};
}

JsonArray::const_iterator JsonArray::end() const {
    return {&_document, _document ? _document->After(_index) : 0};
}

bool JsonArray::operator==(const JsonArray& other) const {
    return JsonValue(*this) == JsonValue(other);
}

// An entry takes at least two nodes, one for the key and one for the value.
JsonObject::JsonObject(std::size_t capacity)
    : JsonHandle(NewDocument(JsonKind::Object, 2 * capacity), 0) {}

JsonObject::JsonObject(std::initializer_list<Entry> entries) {
    // With a repeated key, the first position and the last value win: a=1, b=2, a=3 gives a=3,
    // b=2.
    for (const Entry& entry : entries) Set(entry.first, entry.second);
}

JsonObject::const_iterator JsonObject::begin() const {
    return {&_document, _document ? _index + 1 : 0};
}

JsonObject::const_iterator JsonObject::end() const {
    return {&_document, _document ? _document->After(_index) : 0};
}

std::optional<std::uint32_t> JsonObject::KeyNode(std::string_view key) const {
    if (!_document) return std::nullopt;
    const JsonDocument& document = *_document;
    const std::uint32_t end = document.After(_index);
    // `node` stands on a key and `node + 1` on its value. In {"a":1,"b":[2,3]} the keys are nodes
    // 1 and 3, and After(4) gives 7, the end. The search is linear.
    for (std::uint32_t node = _index + 1; node < end; node = document.After(node + 1)) {
        if (document.TextOf(document.nodes[node]) == key) return node;
    }
    return std::nullopt;
}

std::optional<JsonValue> JsonObject::Find(std::string_view key) const {
    const std::optional<std::uint32_t> node = KeyNode(key);
    if (!node) return std::nullopt;
    return JsonValue(_document, *node + 1);
}

bool JsonObject::Contains(std::string_view key) const {
    return KeyNode(key).has_value();
}

bool JsonObject::TryAdd(std::string_view key, const JsonValue& value) {
    if (KeyNode(key)) return false;
    const JsonValue member = value;
    // The key may view this document's own text, which OwnRoot can release and AppendKey can
    // reallocate.
    const std::string ownKey(key);
    JsonDocument& document = OwnRoot(JsonKind::Object);
    AppendKey(document, ownKey);
    AppendMember(member);
    return true;
}

void JsonObject::Set(std::string_view key, const JsonValue& value) {
    // `key` and `value` may view this object; it stays unchanged until the replacement is
    // complete.
    if (!KeyNode(key)) {
        TryAdd(key, value);
        return;
    }
    // Rare: the object is written out again with the one value replaced.
    JsonObject replaced(size());
    for (const auto& [name, member] : *this) replaced.TryAdd(name, name == key ? value : member);
    *this = std::move(replaced);
}

bool JsonObject::operator==(const JsonObject& other) const {
    return JsonValue(*this) == JsonValue(other);
}

JsonValue::JsonValue(double value) {
    _held.kind = JsonKind::Double;
    _held.number = value;
}

JsonValue::JsonValue(std::string_view value) : JsonHandle(std::make_shared<JsonDocument>(), 0) {
    // Text values have the same node form as keys, so the one node made here serves as the root.
    AppendKey(*_document, value);
}

JsonValue::JsonValue(const JsonArray& value) : JsonValue(value.Document(), value.Index()) {
    // Without a document the held node would still be null's, and an empty array would read as
    // null.
    if (!_document) _held.kind = JsonKind::Array;
}

JsonValue::JsonValue(const JsonObject& value) : JsonValue(value.Document(), value.Index()) {
    if (!_document) _held.kind = JsonKind::Object;
}

JsonValue::JsonValue(std::shared_ptr<JsonDocument> document, std::uint32_t index)
    : JsonHandle(std::move(document), index) {
    if (!_document) return;
    const JsonNode& node = _document->nodes[_index];
    // Strings need the document's text and filled containers its nodes. Anything else is complete
    // in its node, so the document is let go and a number taken from a large document does not
    // keep it in memory.
    if (node.kind == JsonKind::String || (node.IsContainer() && node.size != 0)) return;
    // Copied before the reset, which may destroy the document that `node` refers to.
    _held = node;
    _document.reset();
    _index = 0;
}

bool JsonValue::operator==(const JsonValue& other) const {
    if (_document && other._document) {
        return SameSubtree(*_document, _index, *other._document, other._index);
    }
    if (_document || other._document) {
        // Only one views a document: equal only when both are empty texts or containers.
        const JsonNode& a = Node();
        const JsonNode& b = other.Node();
        return a.kind == b.kind && a.size == 0 && b.size == 0 &&
               (a.kind == JsonKind::String || a.IsContainer());
    }
    return _held.SameHeldValue(other._held);
}

}  // namespace DBXSync
