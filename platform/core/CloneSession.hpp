#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory_resource>
#include <utility>
#include <vector>

namespace platform {

class HandleBase;
class Object;

// Active while an object tree is being copied: collects every handle that the copy
// constructors create, so that they can be remapped from the original tree to the copy.
class CloneSession {
  public:
    CloneSession();
    ~CloneSession();
    CloneSession(const CloneSession&) = delete;
    CloneSession& operator=(const CloneSession&) = delete;

    static CloneSession* Active();

    void Track(HandleBase* handle) { handles_.push_back(handle); }
    // Handles that die during the copy are temporaries, found near the end.
    void Untrack(HandleBase* handle) {
        auto it = std::find(handles_.rbegin(), handles_.rend(), handle);
        if (it != handles_.rend()) handles_.erase(std::next(it).base());
    }
    void Map(const Object* original, Object* copy) { copies_.emplace_back(original, copy); }
    // Points each collected handle whose target was copied at that copy.
    void RemapHandles();

  private:
    CloneSession* previous_;
    // A road copies one small piece at a time, thousands of times: its lists fit on the stack.
    std::array<std::byte, 1024> buffer_;
    std::pmr::monotonic_buffer_resource arena_{buffer_.data(), buffer_.size()};
    std::pmr::vector<HandleBase*> handles_{&arena_};
    std::pmr::vector<std::pair<const Object*, Object*>> copies_{
        &arena_};  // sorted before remapping
};

}  // namespace platform
