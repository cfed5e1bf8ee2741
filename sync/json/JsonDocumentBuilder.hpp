#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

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

    void AddHeld(const JsonNode& node) { Push(node); }
    void AddText(std::string_view text);
    // The text of a string token (quotes included), escapes decoded.
    void AddDecodedText(std::string_view token);
    void Open(JsonKind kind);
    // Adds a key to the innermost open object; false when that object has it already.
    bool AddKey(std::string_view key);
    // Closes the innermost open container, which has `members` members.
    void Close(std::uint32_t members);

    std::size_t Mark() const { return _document->nodes.size(); }
    // Drops the nodes from `mark` on (a member read but left out).
    void DropFrom(std::size_t mark) { _document->nodes.resize(mark); }

    // The value of the first node.
    JsonValue Finish();

  private:
    struct OpenContainer {
        std::uint32_t node;
        std::uint32_t object;  // the object's serial number, for the keys
        std::size_t firstKey;
    };
    struct KeySlot {
        std::uint64_t position = EMPTY;
        std::uint32_t size = 0;
        std::uint32_t lastObject = 0;  // serial of the last object given this key
    };
    static constexpr std::uint64_t EMPTY = UINT64_MAX;

    void Push(const JsonNode& node);
    KeySlot& Intern(std::string_view key);
    void GrowKeys();

    std::shared_ptr<JsonDocument> _document;
    std::vector<OpenContainer> _open;
    std::vector<std::uint64_t> _openKeys;  // the key positions of all open objects
    std::vector<KeySlot> _keys;            // open addressing, a power of two in size
    std::size_t _keyCount = 0;
    std::uint32_t _objects = 0;
};

}  // namespace DBXSync::JsonDetail
