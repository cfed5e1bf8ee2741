#pragma once

#include <array>
#include <cstddef>
#include <memory_resource>
#include <vector>

namespace platform {

// The raw pointers of an owning list, copied before hooks run that may change the list. Lists
// of a few entries, nearly all of them, stay on the stack: a road of thousands of pieces would
// otherwise allocate twice per object whenever it is switched on or destroyed.
template <class T>
class ListSnapshot {
  public:
    template <class OwningList>
    explicit ListSnapshot(const OwningList& list) {
        items_.reserve(list.size());
        for (const auto& item : list) items_.push_back(item.get());
    }
    ListSnapshot(const ListSnapshot&) = delete;
    ListSnapshot& operator=(const ListSnapshot&) = delete;

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    std::array<std::byte, 16 * sizeof(T*)> buffer_;
    std::pmr::monotonic_buffer_resource arena_{buffer_.data(), buffer_.size()};
    std::pmr::vector<T*> items_{&arena_};
};

}  // namespace platform
