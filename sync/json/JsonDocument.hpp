#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace DBXSync {

enum class JsonKind : std::uint8_t { Null, Bool, Int32, Int64, Double, String, Array, Object };

// One value of a document. A container's members follow it in document order, an object's as
// key, value, key, value, so that every subtree is one run of nodes.
struct JsonNode {
    JsonKind kind = JsonKind::Null;
    std::uint32_t size = 0;  // bytes of a string, members of a container
    union {
        std::int64_t integer = 0;  // bool, 32- and 64-bit integers
        double number;
        std::uint64_t position;  // a string's offset in the text, a container's end node
    };

    // A node holding a truth value (0 or 1) or an integer of `kind`.
    static JsonNode Holding(JsonKind kind, std::int64_t integer) {
        JsonNode node;
        node.kind = kind;
        node.integer = integer;
        return node;
    }

    bool IsContainer() const { return kind == JsonKind::Array || kind == JsonKind::Object; }
    // Same kind and size, and for numbers and truth values the same value. A text's characters
    // are compared by whoever holds its document.
    bool SameHeldValue(const JsonNode& other) const {
        if (kind != other.kind || size != other.size) return false;
        switch (kind) {
            case JsonKind::Bool:
            case JsonKind::Int32:
            case JsonKind::Int64:
                return integer == other.integer;
            case JsonKind::Double:
                return number == other.number;
            default:
                return true;
        }
    }
};

// The values of one document: their nodes and one buffer for the texts of all its strings and
// keys. Shared, never changed, by the values that view it; values built in code change a
// document only while they are its one owner.
struct JsonDocument {
    JsonDocument() = default;
    JsonDocument(const JsonDocument&) = default;
    JsonDocument& operator=(const JsonDocument&) = default;
    // Large buffers go to the next large read.
    ~JsonDocument();

    std::vector<JsonNode> nodes;
    std::string text;

    std::string_view TextOf(const JsonNode& node) const {
        return {text.data() + node.position, node.size};
    }
    // The first node after the subtree at `index`.
    std::uint32_t After(std::uint32_t index) const {
        const JsonNode& node = nodes[index];
        return node.IsContainer() ? static_cast<std::uint32_t>(node.position) : index + 1;
    }
};

// Appends the subtree at `index` of `from` to `to`, its texts with it; returns where it went.
std::uint32_t CopySubtree(JsonDocument& to, const JsonDocument& from, std::uint32_t index);

// Same kinds, values and members in the same order.
bool SameSubtree(const JsonDocument& a, std::uint32_t i, const JsonDocument& b, std::uint32_t j);

}  // namespace DBXSync
