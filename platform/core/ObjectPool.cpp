/*
 * Get reuses the most recently released object or else clones the template; Release finds the
 * owning pool through the Pooled component that Get adds to each copy.
 */
#include "platform/core/ObjectPool.hpp"

#include "platform/core/Scene.hpp"

namespace platform {

GameObject* ObjectPool::Get() {
    // Members destroyed while they waited in the list are dropped here.
    while (!free_.empty()) {
        Handle<GameObject> object = free_.back();
        free_.pop_back();
        if (object) {
            object->SetActive(true);
            return object.get();
        }
    }
    if (!prefab) return nullptr;
    GameObject* copy = gameObject().scene().Instantiate(*prefab, &gameObject());
    copy->AddComponent<Pooled>()->pool = this;
    copy->SetActive(true);
    return copy;
}

void ObjectPool::Release(GameObject& object) {
    auto* member = object.GetComponent<Pooled>();
    if (member && member->pool) {
        object.SetActive(false);
        member->pool->free_.emplace_back(&object);
        return;
    }
    object.scene().DestroyImmediate(&object);
}

}  // namespace platform
