#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "sync/json/JsonDocument.hpp"

namespace DBXSync {

class JsonValue;
class JsonArray;
class JsonObject;

// A view of one node of a shared document. Values read from text share their document; the
// texts they hand out stay valid while any value of that document lives and it is not changed.
class JsonHandle {
  public:
    const std::shared_ptr<JsonDocument>& Document() const { return _document; }
    std::uint32_t Index() const { return _index; }

  protected:
    JsonHandle() = default;
    JsonHandle(std::shared_ptr<JsonDocument> document, std::uint32_t index)
        : _document(std::move(document)), _index(index) {}

    // Makes this container the root of a document of its own, copying it when shared, so that
    // members can be appended at the document's end.
    JsonDocument& OwnRoot(JsonKind kind);
    // Appends `value`'s nodes to the own document as the last member.
    void AppendMember(const JsonValue& value);

    std::shared_ptr<JsonDocument> _document;  // none for an empty container
    std::uint32_t _index = 0;
};

// Walks the members of a container; an object's members yield key and value.
template <class Item>
class JsonMemberIterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Item;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Item;

    JsonMemberIterator() = default;
    JsonMemberIterator(const std::shared_ptr<JsonDocument>* document, std::uint32_t index)
        : _document(document), _index(index) {}

    Item operator*() const;
    JsonMemberIterator& operator++();
    JsonMemberIterator operator++(int) {
        JsonMemberIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const JsonMemberIterator& other) const { return _index == other._index; }

  private:
    const std::shared_ptr<JsonDocument>* _document = nullptr;
    std::uint32_t _index = 0;
};

// The values of a JSON array, in document order. Indexing walks the members.
class JsonArray : public JsonHandle {
  public:
    JsonArray() = default;
    explicit JsonArray(std::size_t capacity);
    JsonArray(std::initializer_list<JsonValue> values);
    JsonArray(std::shared_ptr<JsonDocument> document, std::uint32_t index)
        : JsonHandle(std::move(document), index) {}

    using const_iterator = JsonMemberIterator<JsonValue>;
    using iterator = const_iterator;

    std::size_t size() const { return _document ? _document->nodes[_index].size : 0; }
    bool empty() const { return size() == 0; }
    JsonValue operator[](std::size_t index) const;
    void push_back(const JsonValue& value);

    const_iterator begin() const;
    const_iterator end() const;

    bool operator==(const JsonArray& other) const;
};

// A string-keyed map of values that keeps its keys in insertion (document) order. Lookups walk
// the members; keys read from text are kept as written.
class JsonObject : public JsonHandle {
  public:
    using Entry = std::pair<std::string, JsonValue>;
    using Member = std::pair<std::string_view, JsonValue>;

    JsonObject() = default;
    explicit JsonObject(std::size_t capacity);
    JsonObject(std::initializer_list<Entry> entries);
    JsonObject(std::shared_ptr<JsonDocument> document, std::uint32_t index)
        : JsonHandle(std::move(document), index) {}

    using const_iterator = JsonMemberIterator<Member>;

    std::size_t size() const { return _document ? _document->nodes[_index].size : 0; }
    bool empty() const { return size() == 0; }
    const_iterator begin() const;
    const_iterator end() const;

    std::optional<JsonValue> Find(std::string_view key) const;
    bool Contains(std::string_view key) const;
    // Appends the entry unless the key is already present; returns whether it was added.
    bool TryAdd(std::string_view key, const JsonValue& value);
    // Replaces the value of an existing key, or appends the entry.
    void Set(std::string_view key, const JsonValue& value);

    bool operator==(const JsonObject& other) const;

  private:
    // The node of the key `key`, or none.
    std::optional<std::uint32_t> KeyNode(std::string_view key) const;
};

namespace JsonDetail {

// What TryGet and Get of T hand out: a view for text, the value itself for the rest.
template <class T>
struct JsonAccess {
    using type = T;
};
template <>
struct JsonAccess<std::string> {
    using type = std::string_view;
};

template <class T>
constexpr JsonKind KindOf() {
    if constexpr (std::is_same_v<T, bool>) {
        return JsonKind::Bool;
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return JsonKind::Int32;
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return JsonKind::Int64;
    } else if constexpr (std::is_same_v<T, double>) {
        return JsonKind::Double;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return JsonKind::String;
    } else if constexpr (std::is_same_v<T, JsonArray>) {
        return JsonKind::Array;
    } else {
        static_assert(std::is_same_v<T, JsonObject>, "not a kind of JSON value");
        return JsonKind::Object;
    }
}

}  // namespace JsonDetail

// One untyped JSON value: absent (null), bool, 32- or 64-bit integer, 64-bit floating
// point, UTF-8 text, array or object. Numbers, truth values and empty containers are held in
// the value itself; texts and containers view a shared document.
class JsonValue : public JsonHandle {
  public:
    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value) : JsonValue(JsonNode::Holding(JsonKind::Bool, value ? 1 : 0)) {}
    JsonValue(std::int32_t value) : JsonValue(JsonNode::Holding(JsonKind::Int32, value)) {}
    JsonValue(std::int64_t value) : JsonValue(JsonNode::Holding(JsonKind::Int64, value)) {}
    JsonValue(double value);
    JsonValue(std::string_view value);
    JsonValue(const std::string& value) : JsonValue(std::string_view(value)) {}
    JsonValue(const char* value) : JsonValue(std::string_view(value)) {}
    JsonValue(const JsonArray& value);
    JsonValue(const JsonObject& value);
    // The node at `index` of `document`; numbers and truth values are taken out of it.
    JsonValue(std::shared_ptr<JsonDocument> document, std::uint32_t index);
    // A value held in itself: anything but a text or a container with members.
    explicit JsonValue(const JsonNode& node) : _held(node) {}

    JsonKind Kind() const { return Node().kind; }
    bool IsNull() const { return Kind() == JsonKind::Null; }
    const JsonNode& Node() const { return _document ? _document->nodes[_index] : _held; }

    template <class T>
    bool Is() const {
        return Kind() == JsonDetail::KindOf<T>();
    }
    // The value when it is of type T (a view for text), else nothing.
    template <class T>
    std::optional<typename JsonDetail::JsonAccess<T>::type> TryGet() const {
        if (!Is<T>()) return std::nullopt;
        return Read<T>();
    }
    // The value of type T (a view for text); throws std::bad_variant_access for another kind.
    template <class T>
    typename JsonDetail::JsonAccess<T>::type Get() const {
        if (!Is<T>()) throw std::bad_variant_access();
        return Read<T>();
    }

    bool operator==(const JsonValue& other) const;

  private:
    template <class T>
    typename JsonDetail::JsonAccess<T>::type Read() const {
        const JsonNode& node = Node();
        if constexpr (std::is_same_v<T, bool>) {
            return node.integer != 0;
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            return static_cast<std::int32_t>(node.integer);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
            return node.integer;
        } else if constexpr (std::is_same_v<T, double>) {
            return node.number;
        } else if constexpr (std::is_same_v<T, std::string>) {
            return _document->TextOf(node);
        } else {
            if (!_document) return T();
            return T(_document, _index);
        }
    }

    JsonNode _held;  // the value itself when there is no document
};

template <class Item>
Item JsonMemberIterator<Item>::operator*() const {
    if constexpr (std::is_same_v<Item, JsonValue>) {
        return JsonValue(*_document, _index);
    } else {
        const JsonDocument& document = **_document;
        return {document.TextOf(document.nodes[_index]), JsonValue(*_document, _index + 1)};
    }
}

template <class Item>
JsonMemberIterator<Item>& JsonMemberIterator<Item>::operator++() {
    if constexpr (std::is_same_v<Item, JsonValue>) {
        _index = (*_document)->After(_index);
    } else {
        _index = (*_document)->After(_index + 1);
    }
    return *this;
}

}  // namespace DBXSync
