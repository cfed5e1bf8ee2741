#include "sync/json/JsonValue.hpp"

namespace DBXSync {
namespace {

// Objects up to this size are searched in order, which is faster than hashing their keys.
constexpr std::size_t INDEXED_OBJECT_SIZE = 16;

}  // namespace

JsonArray::JsonArray(std::size_t capacity) {
    _items.reserve(capacity);
}

JsonArray::JsonArray(std::initializer_list<JsonValue> values) : _items(values) {}

void JsonArray::push_back(JsonValue value) {
    _items.push_back(std::move(value));
}

bool JsonArray::operator==(const JsonArray& other) const {
    return _items == other._items;
}

JsonObject::JsonObject(std::size_t capacity) {
    _entries.reserve(capacity);
}

JsonObject::JsonObject(std::initializer_list<Entry> entries) {
    _entries.reserve(entries.size());
    for (const Entry& entry : entries) Set(entry.first, entry.second);
}

std::optional<std::size_t> JsonObject::IndexOf(std::string_view key) const {
    if (!_index.empty()) {
        const auto found = _index.find(key);
        if (found == _index.end()) return std::nullopt;
        return found->second;
    }
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].first == key) return i;
    }
    return std::nullopt;
}

const JsonValue* JsonObject::Find(std::string_view key) const {
    const std::optional<std::size_t> index = IndexOf(key);
    return index ? &_entries[*index].second : nullptr;
}

JsonValue* JsonObject::Find(std::string_view key) {
    const std::optional<std::size_t> index = IndexOf(key);
    return index ? &_entries[*index].second : nullptr;
}

void JsonObject::Append(std::string key, JsonValue value) {
    _entries.emplace_back(std::move(key), std::move(value));
    if (_entries.size() == INDEXED_OBJECT_SIZE) {
        for (std::size_t i = 0; i < _entries.size(); ++i) _index.emplace(_entries[i].first, i);
    } else if (_entries.size() > INDEXED_OBJECT_SIZE) {
        _index.emplace(_entries.back().first, _entries.size() - 1);
    }
}

bool JsonObject::TryAdd(std::string key, JsonValue value) {
    if (IndexOf(key)) return false;
    Append(std::move(key), std::move(value));
    return true;
}

void JsonObject::Set(std::string key, JsonValue value) {
    if (JsonValue* existing = Find(key)) {
        *existing = std::move(value);
        return;
    }
    Append(std::move(key), std::move(value));
}

bool JsonObject::operator==(const JsonObject& other) const {
    return _entries == other._entries;
}

}  // namespace DBXSync
