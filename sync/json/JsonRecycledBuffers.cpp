#include "sync/json/JsonRecycledBuffers.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>

namespace DBXSync::JsonDetail {
namespace {

constexpr std::size_t HUGE_PAGE = 2 << 20;
// Smaller buffers are left to the allocator, which reuses them itself.
constexpr std::size_t SMALLEST_KEPT = 4 * HUGE_PAGE;
constexpr std::size_t LARGEST_KEPT = std::size_t{64} << 20;

struct Kept {
    std::mutex mutex;
    std::vector<JsonNode> nodes;
    std::string text;
};

// Never destroyed: documents may be let go while the program's statics are destroyed.
Kept& TheKept() {
    static Kept* const kept = new Kept;
    return *kept;
}

bool Keeps(std::size_t bytes) {
    return bytes >= SMALLEST_KEPT && bytes <= LARGEST_KEPT;
}

bool Fits(std::size_t have, std::size_t wanted) {
    return have >= wanted && have / 2 <= wanted;
}

template <class Buffer>
std::size_t Bytes(const Buffer& buffer) {
    return buffer.capacity() * sizeof(typename Buffer::value_type);
}

// Calls `advise` on the whole huge pages inside the buffer.
void AdviseHugePages(void* data, std::size_t bytes, int advice) {
    const auto start = (reinterpret_cast<std::uintptr_t>(data) + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(HUGE_PAGE - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, advice);
}

// Empties a buffer worth keeping and lets its pages go; false for one not worth it.
template <class Buffer>
bool Emptied(Buffer& buffer) {
    if (!Keeps(Bytes(buffer))) return false;
    buffer.clear();
#if defined(MADV_FREE)
    AdviseHugePages(buffer.data(), Bytes(buffer), MADV_FREE);
#endif
    return true;
}

template <class Buffer>
void ReserveFrom(Buffer& kept, Buffer& buffer, std::size_t capacity) {
    const std::size_t bytes = capacity * sizeof(typename Buffer::value_type);
    if (Keeps(bytes)) {
        const std::lock_guard lock(TheKept().mutex);
        if (Fits(kept.capacity(), capacity)) buffer.swap(kept);
    }
    buffer.reserve(capacity);
    if (bytes >= SMALLEST_KEPT) AdviseHugePages(buffer.data(), Bytes(buffer), MADV_HUGEPAGE);
}

}  // namespace

void JsonRecycledBuffers::Keep(std::vector<JsonNode>& nodes, std::string& text) {
    const bool keepNodes = Emptied(nodes);
    const bool keepText = Emptied(text);
    if (!keepNodes && !keepText) return;
    Kept& kept = TheKept();
    const std::lock_guard lock(kept.mutex);
    if (keepNodes) kept.nodes.swap(nodes);
    if (keepText) kept.text.swap(text);
}

void JsonRecycledBuffers::Reserve(std::vector<JsonNode>& nodes, std::size_t capacity) {
    ReserveFrom(TheKept().nodes, nodes, capacity);
}

void JsonRecycledBuffers::Reserve(std::string& text, std::size_t capacity) {
    ReserveFrom(TheKept().text, text, capacity);
}

}  // namespace DBXSync::JsonDetail
