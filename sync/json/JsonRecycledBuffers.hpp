#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sync/json/JsonDocument.hpp"

namespace DBXSync::JsonDetail {

// Keeps the buffers of the last large document let go for the next read of about its size: a
// fresh buffer costs the kernel zeroing each of its pages as they are first written. At most
// one buffer of each kind (nodes, text) of 8 to 64 MiB is kept, its pages marked free, so that
// the kernel takes them back whenever it wants the memory.
class JsonRecycledBuffers {
  public:
    // Takes the document's large buffers, emptied; the ones kept before are let go instead.
    static void Keep(std::vector<JsonNode>& nodes, std::string& text);
    // Makes the empty `nodes` or `text` ready for `capacity` entries: a kept buffer when one
    // holds that and not much more, else a new one; a large one asks for huge pages, as a
    // large document otherwise spends a fifth of its read taking page faults on it.
    static void Reserve(std::vector<JsonNode>& nodes, std::size_t capacity);
    static void Reserve(std::string& text, std::size_t capacity);
};

}  // namespace DBXSync::JsonDetail
