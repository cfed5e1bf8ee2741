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

// Calls `advise` on the whole huge pages inside the buffer.
void AdviseHugePages(void* data, std::size_t bytes, int advice) {
    const auto start = (reinterpret_cast<std::uintptr_t>(data) + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(HUGE_PAGE - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, advice);
}

void LetPagesGo(void* data, std::size_t bytes) {
#if defined(MADV_FREE)
    AdviseHugePages(data, bytes, MADV_FREE);
#endif
}

}  // namespace

void PreferHugePages(void* data, std::size_t bytes) {
    if (bytes >= SMALLEST_KEPT) AdviseHugePages(data, bytes, MADV_HUGEPAGE);
}

void JsonRecycledBuffers::Keep(std::vector<JsonNode>& nodes, std::string& text) {
    const bool keepNodes = Keeps(nodes.capacity() * sizeof(JsonNode));
    const bool keepText = Keeps(text.capacity());
    if (!keepNodes && !keepText) return;
    if (keepNodes) {
        nodes.clear();
        LetPagesGo(nodes.data(), nodes.capacity() * sizeof(JsonNode));
    }
    if (keepText) {
        text.clear();
        LetPagesGo(text.data(), text.capacity());
    }
    Kept& kept = TheKept();
    const std::lock_guard lock(kept.mutex);
    if (keepNodes) kept.nodes.swap(nodes);
    if (keepText) kept.text.swap(text);
}

void JsonRecycledBuffers::Take(std::vector<JsonNode>& nodes, std::size_t capacity) {
    if (!Keeps(capacity * sizeof(JsonNode))) return;
    Kept& kept = TheKept();
    const std::lock_guard lock(kept.mutex);
    if (Fits(kept.nodes.capacity(), capacity)) nodes.swap(kept.nodes);
}

void JsonRecycledBuffers::Take(std::string& text, std::size_t capacity) {
    if (!Keeps(capacity)) return;
    Kept& kept = TheKept();
    const std::lock_guard lock(kept.mutex);
    if (Fits(kept.text.capacity(), capacity)) text.swap(kept.text);
}

}  // namespace DBXSync::JsonDetail
