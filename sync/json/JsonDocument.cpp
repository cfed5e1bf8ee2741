/*
 * Copies, compares and retires JSON documents held as a flat node array plus one text buffer; a
 * subtree is a contiguous run of nodes, so a plain loop without recursion serves both copying and
 * comparing.
 */
#include "sync/json/JsonDocument.hpp"

#include <cstring>
#include <stdexcept>

#include "sync/json/JsonRecycledBuffers.hpp"

namespace DBXSync {

JsonDocument::~JsonDocument() {
    JsonDetail::JsonRecycledBuffers::Keep(nodes, text);
}

std::uint32_t CopySubtree(JsonDocument& to, const JsonDocument& from, std::uint32_t index) {
    const std::uint32_t end = from.After(index);
    const auto start = static_cast<std::uint32_t>(to.nodes.size());
    // Node indices are 32-bit; the test runs before anything is appended, so a refused copy leaves
    // the target unchanged.
    if (to.nodes.size() + (end - index) > UINT32_MAX) throw std::length_error("JSON too large");
    // Signed, since a subtree may move down: from index 10 to 4 the shift is -6, and a container
    // position of 15 becomes 9.
    const std::int64_t shift = static_cast<std::int64_t>(start) - index;
    for (std::uint32_t i = index; i < end; ++i) {
        JsonNode node = from.nodes[i];
        if (node.kind == JsonKind::String) {
            const std::string_view text = from.TextOf(node);
            node.position = to.text.size();
            to.text.append(text);
        } else if (node.IsContainer()) {
            node.position =
                static_cast<std::uint64_t>(static_cast<std::int64_t>(node.position) + shift);
        }
        to.nodes.push_back(node);
    }
    return start;
}

bool SameSubtree(const JsonDocument& a, std::uint32_t i, const JsonDocument& b, std::uint32_t j) {
    const std::uint32_t end = a.After(i);
    // Different node counts settle the answer without comparing any node.
    if (end - i != b.After(j) - j) return false;
    for (; i < end; ++i, ++j) {
        const JsonNode& x = a.nodes[i];
        const JsonNode& y = b.nodes[j];
        if (!x.SameHeldValue(y)) return false;
        if (x.kind == JsonKind::String && x.size != 0 &&
            std::memcmp(a.text.data() + x.position, b.text.data() + y.position, x.size) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace DBXSync
