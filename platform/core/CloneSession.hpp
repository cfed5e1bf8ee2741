#pragma once

#include <unordered_map>
#include <unordered_set>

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

    void Track(HandleBase* handle) { handles_.insert(handle); }
    void Untrack(HandleBase* handle) { handles_.erase(handle); }
    void Map(const Object* original, Object* copy) { copies_[original] = copy; }
    // Points each collected handle whose target was copied at that copy.
    void RemapHandles();

  private:
    CloneSession* previous_;
    std::unordered_set<HandleBase*> handles_;
    std::unordered_map<const Object*, Object*> copies_;
};

}  // namespace platform
