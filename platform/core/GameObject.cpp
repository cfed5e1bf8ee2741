/*
 * Keeps the object tree and its activity in step: an object counts as active only while it and all
 * its ancestors are alive and have their flag set. SetActive and SetParent compare that state
 * before and after a change, and run hooks down the subtree only if it flipped.
 */
#include "platform/core/GameObject.hpp"

#include "platform/core/ListSnapshot.hpp"
#include "platform/core/Scene.hpp"

namespace platform {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* object = this; object; object = object->parent_) {
        if (!object->active_ || !object->IsAlive()) return false;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    bool before = activeInHierarchy();
    active_ = active;
    bool after = activeInHierarchy();
    if (before != after) PropagateActivity(after);
}

void GameObject::PropagateActivity(bool nowActive) {
    // Hooks may change the lists while they are walked, hence the snapshots and the fresh checks
    // on each entry.
    for (Component* component : ListSnapshot<Component>(components_)) {
        if (!component->IsAlive()) continue;
        if (nowActive) {
            component->Activate();
        } else {
            component->Deactivate();
        }
    }
    for (GameObject* child : ListSnapshot<GameObject>(children_)) {
        // A child whose own flag is off was inactive before and stays so; one moved away by a hook
        // no longer belongs to this walk.
        if (child->IsAlive() && child->active_ && child->parent_ == this) {
            child->PropagateActivity(nowActive);
        }
    }
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // World values depend on the parent, so they are read before it changes.
    Vector3 worldPosition = transform_.position();
    Quaternion worldRotation = transform_.rotation();
    Vector3 worldScale = transform_.lossyScale();
    bool before = activeInHierarchy();

    // Holds ownership between leaving the old list and joining the new one.
    std::unique_ptr<GameObject> self = scene_->Detach(*this);
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(self));
    } else {
        scene_->roots_.push_back(std::move(self));
    }
    if (worldPositionStays) {
        transform_.SetPosition(worldPosition);
        transform_.SetRotation(worldRotation);
        // A world scale of 2 under a parent scale of 4 becomes a local scale of 0.5.
        Vector3 parentScale = parent ? parent->transform_.lossyScale() : Vector3(1, 1, 1);
        transform_.SetLocalScale(worldScale / parentScale);
    }
    bool after = activeInHierarchy();
    if (before != after) PropagateActivity(after);
}

GameObject* GameObject::FindChild(const std::string& name) const {
    for (const auto& child : children_) {
        if (child->IsAlive() && child->name_ == name) return child.get();
    }
    return nullptr;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // Owner and list entry are set before activation, because Awake may already use gameObject()
    // or GetComponent().
    raw->owner_ = this;
    components_.push_back(std::move(component));
    scene_->Register(raw);
    if (activeInHierarchy()) raw->Activate();
}

}  // namespace platform
