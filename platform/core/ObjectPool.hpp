#pragma once

#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"

namespace platform {

class GameObject;
class ObjectPool;

// Marks an object as a member of a pool.
class Pooled : public Component {
  public:
    Handle<ObjectPool> pool;
};

// Keeps copies of a template for reuse. Release hands an object back: a member of a pool
// goes back to it (inactive); any other object is destroyed at once.
class ObjectPool : public Component {
  public:
    Handle<GameObject> prefab;

    // An inactive member taken back, or a new copy of the template, made active.
    GameObject* Get();
    static void Release(GameObject& object);
    size_t FreeCount() const { return free_.size(); }

  private:
    std::vector<Handle<GameObject>> free_;
};

}  // namespace platform
