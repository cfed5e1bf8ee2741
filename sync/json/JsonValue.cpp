#include "sync/json/JsonValue.hpp"

#include <unordered_map>

namespace DBXSync {
namespace {

// Objects up to this size are searched in order, which is faster than hashing their keys.
constexpr std::size_t INDEXED_OBJECT_SIZE = 16;

}  // namespace

struct JsonObject::Index {
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };
    std::unordered_map<std::string_view, std::size_t, KeyHash, std::equal_to<>> positions;
};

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

JsonObject::JsonObject(const JsonObject& other) : _entries(other._entries) {
    if (other._index) BuildIndex();
}

JsonObject& JsonObject::operator=(const JsonObject& other) {
    if (this != &other) *this = JsonObject(other);
    return *this;
}

JsonObject::JsonObject() = default;
JsonObject::JsonObject(JsonObject&& other) noexcept = default;
JsonObject& JsonObject::operator=(JsonObject&& other) noexcept = default;
JsonObject::~JsonObject() = default;

void JsonObject::BuildIndex() {
    _index = std::make_unique<Index>();
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        _index->positions.emplace(_entries[i].first, i);
    }
}

std::optional<std::size_t> JsonObject::IndexOf(std::string_view key) const {
    if (_index) {
        const auto found = _index->positions.find(key);
        if (found == _index->positions.end()) return std::nullopt;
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
    const bool moves = _entries.size() == _entries.capacity();
    _entries.emplace_back(std::move(key), std::move(value));
    // The index views the keys, so it is made again whenever the entries move.
    if (_entries.size() == INDEXED_OBJECT_SIZE || (_index && moves)) {
        BuildIndex();
    } else if (_index) {
        _index->positions.emplace(_entries.back().first, _entries.size() - 1);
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

std::optional<JsonObject> JsonObject::FromEntries(std::span<Entry> entries) {
    JsonObject object(entries.size());
    if (entries.size() >= INDEXED_OBJECT_SIZE) {
        for (Entry& entry : entries) {
            if (!object.TryAdd(std::move(entry.first), std::move(entry.second)))
                return std::nullopt;
        }
        return object;
    }
    for (std::size_t i = 1; i < entries.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (entries[i].first == entries[j].first) return std::nullopt;
        }
    }
    for (Entry& entry : entries) object._entries.push_back(std::move(entry));
    return object;
}

bool JsonObject::operator==(const JsonObject& other) const {
    return _entries == other._entries;
}

}  // namespace DBXSync
