#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace DBXSync {

class JsonValue;

// The values of a JSON array, in document order.
class JsonArray {
  public:
    JsonArray() = default;
    explicit JsonArray(std::size_t capacity);
    JsonArray(std::initializer_list<JsonValue> values);

    using iterator = std::vector<JsonValue>::iterator;
    using const_iterator = std::vector<JsonValue>::const_iterator;

    std::size_t size() const;
    bool empty() const;
    JsonValue& operator[](std::size_t index);
    const JsonValue& operator[](std::size_t index) const;
    void push_back(JsonValue value);

    iterator begin();
    iterator end();
    const_iterator begin() const;
    const_iterator end() const;

    bool operator==(const JsonArray& other) const;

  private:
    std::vector<JsonValue> _items;
};

// A string-keyed map of values that keeps its keys in insertion (document) order.
class JsonObject {
  public:
    using Entry = std::pair<std::string, JsonValue>;

    JsonObject();
    explicit JsonObject(std::size_t capacity);
    JsonObject(std::initializer_list<Entry> entries);
    JsonObject(const JsonObject& other);
    JsonObject(JsonObject&& other) noexcept;
    JsonObject& operator=(const JsonObject& other);
    JsonObject& operator=(JsonObject&& other) noexcept;
    ~JsonObject();

    using const_iterator = std::vector<Entry>::const_iterator;

    std::size_t size() const;
    bool empty() const;
    const_iterator begin() const;
    const_iterator end() const;

    const JsonValue* Find(std::string_view key) const;
    JsonValue* Find(std::string_view key);
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    // Appends the entry unless the key is already present; returns whether it was added.
    bool TryAdd(std::string key, JsonValue value);
    // Replaces the value of an existing key, or appends the entry.
    void Set(std::string key, JsonValue value);
    // An object of `entries`, moved out of them in their order; nothing when a key repeats.
    static std::optional<JsonObject> FromEntries(std::span<Entry> entries);

    bool operator==(const JsonObject& other) const;

  private:
    struct Index;

    std::optional<std::size_t> IndexOf(std::string_view key) const;
    void Append(std::string key, JsonValue value);
    void BuildIndex();

    std::vector<Entry> _entries;
    // Built only for large objects; small ones are searched in order. Kept apart so that an
    // object, and so every value, stays small.
    std::unique_ptr<Index> _index;
};

enum class JsonKind { Null, Bool, Int32, Int64, Double, String, Array, Object };

// One untyped JSON value: absent (null), bool, 32- or 64-bit integer, 64-bit floating
// point, UTF-8 text, array or object.
class JsonValue {
  public:
    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value) : _value(value) {}
    JsonValue(std::int32_t value) : _value(value) {}
    JsonValue(std::int64_t value) : _value(value) {}
    JsonValue(double value) : _value(value) {}
    JsonValue(std::string value) : _value(std::move(value)) {}
    JsonValue(const char* value) : _value(std::string(value)) {}
    JsonValue(JsonArray value) : _value(std::move(value)) {}
    JsonValue(JsonObject value) : _value(std::move(value)) {}

    JsonKind Kind() const { return static_cast<JsonKind>(_value.index()); }
    bool IsNull() const { return Kind() == JsonKind::Null; }

    template <class T>
    bool Is() const {
        return std::holds_alternative<T>(_value);
    }
    // The value when it is of type T, else null.
    template <class T>
    const T* TryGet() const {
        return std::get_if<T>(&_value);
    }
    template <class T>
    T* TryGet() {
        return std::get_if<T>(&_value);
    }
    // The value of type T; throws std::bad_variant_access for another kind.
    template <class T>
    const T& Get() const {
        return std::get<T>(_value);
    }

    bool operator==(const JsonValue& other) const = default;

  private:
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, JsonArray,
                 JsonObject>
        _value;
};

// Defined here, where JsonValue is complete.
inline std::size_t JsonArray::size() const {
    return _items.size();
}
inline bool JsonArray::empty() const {
    return _items.empty();
}
inline JsonArray::iterator JsonArray::begin() {
    return _items.begin();
}
inline JsonArray::iterator JsonArray::end() {
    return _items.end();
}
inline JsonArray::const_iterator JsonArray::begin() const {
    return _items.begin();
}
inline JsonArray::const_iterator JsonArray::end() const {
    return _items.end();
}
inline JsonValue& JsonArray::operator[](std::size_t index) {
    return _items[index];
}
inline const JsonValue& JsonArray::operator[](std::size_t index) const {
    return _items[index];
}

inline std::size_t JsonObject::size() const {
    return _entries.size();
}
inline bool JsonObject::empty() const {
    return _entries.empty();
}
inline JsonObject::const_iterator JsonObject::begin() const {
    return _entries.cbegin();
}
inline JsonObject::const_iterator JsonObject::end() const {
    return _entries.cend();
}

}  // namespace DBXSync
