#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Transform.hpp"

namespace platform {

class Scene;

// A node of the scene graph: a name, an active flag, a transform, ordered children and
// components. Objects are made and destroyed through their scene, which owns them.
class GameObject : public Object {
  public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    Scene& scene() const { return *scene_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    GameObject* parent() const { return parent_; }
    // Moves this object under another one (or to the scene root when null). With
    // worldPositionStays the world position, rotation and scale are kept.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    GameObject* GetChild(size_t index) const { return children_.at(index).get(); }
    // The first direct child with exactly this name, or null.
    GameObject* FindChild(const std::string& name) const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // This object's component or the first one found depth-first among its descendants.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class Scene;
    friend class Component;
    GameObject(Scene& scene, std::string name);

    template <class T>
    static std::unique_ptr<Component> CloneAs(const Component& original) {
        return std::make_unique<T>(static_cast<const T&>(original));
    }
    void AttachComponent(std::unique_ptr<Component> component);
    // Runs the activation or deactivation hooks of this subtree after its hierarchy
    // activity changed.
    void PropagateActivity(bool nowActive);

    Scene* scene_;
    std::string name_;
    bool active_ = true;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* result = component.get();
    if constexpr (std::is_copy_constructible_v<T>) component->cloner_ = &CloneAs<T>;
    AttachComponent(std::move(component));
    return result;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& component : components_) {
        if (!component->IsAlive()) continue;
        if (auto* match = dynamic_cast<T*>(component.get())) return match;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> result;
    for (const auto& component : components_) {
        if (!component->IsAlive()) continue;
        if (auto* match = dynamic_cast<T*>(component.get())) result.push_back(match);
    }
    return result;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (const auto& child : children_) {
        if (!child->IsAlive()) continue;
        if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> result;
    if (!includeInactive && !activeInHierarchy()) return result;
    result = GetComponents<T>();
    for (const auto& child : children_) {
        if (!child->IsAlive()) continue;
        auto below = child->GetComponentsInChildren<T>(includeInactive);
        result.insert(result.end(), below.begin(), below.end());
    }
    return result;
}

}  // namespace platform
