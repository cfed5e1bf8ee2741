#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Clock.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Handle.hpp"
#include "platform/core/SceneService.hpp"

namespace platform {

// Owns the scene graph and runs frames. The most recently constructed scene that is still
// alive is the current one, which the static services (Time, Instantiate, ...) use.
//
// One frame: fixed steps of 0.02 s from an accumulator (FixedUpdate, the services' physics
// step with its contact callbacks), then Update, then the services' late update, then
// routines and delayed calls, then end-of-frame and due delayed destruction.
class Scene {
  public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static Scene& Current();
    static Scene* CurrentOrNull();

    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Deep-copies original with its children and components under parent (the root when
    // null). Handles inside the copy that point into the original tree are pointed at the
    // corresponding copies; the others are kept.
    GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);

    // Destroys now: hooks run, handles read null; memory goes at the end of the frame.
    void DestroyImmediate(Object* target);
    // Destroys at the end of this frame, or once delay seconds of game time have passed.
    void Destroy(Object* target, float delay = 0);

    // Keeps a root object (and its subtree) across LoadEmpty.
    void MarkSurvivor(GameObject* root);
    // Destroys every object except the survivors, as a scene load does.
    void LoadEmpty();

    template <class T>
    T* FindComponent(bool includeInactive = false) const;
    std::vector<GameObject*> Roots() const;
    // Alive objects in the scene, survivors included.
    size_t LiveObjectCount() const;

    void Frame(float unscaledDelta);
    // A paused scene stands still: its frames do nothing at all, so its clock, physics,
    // hooks, routines and delayed calls wait, and what was due when it paused is due as
    // much after it resumes. Components and services hear of both changes, as the sound
    // output does to fall silent.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }

    template <class T>
    T& Service();

  private:
    friend class GameObject;
    friend class Component;

    struct DelayedCall {
        HandleBase owner;
        double due;
        std::function<void()> operation;
    };
    struct RunningRoutine {
        HandleBase owner;
        Routine routine;
    };
    struct DelayedDestroy {
        HandleBase target;
        double due;
    };

    void Register(Component* component) { components_.push_back(component); }
    void AddDelayedCall(Component& owner, std::function<void()> operation, float delay);
    void CancelDelayedCalls(const Component& owner);
    void AddRoutine(Component& owner, Routine routine);

    void RunStarts();
    void RunFixedStep();
    void RunRoutines();
    void RunDelayedCalls();
    void RunDestruction();
    void ReleaseDestroyed();
    void DestroyTree(GameObject& object);
    void DestroyComponent(Component& component);
    std::unique_ptr<GameObject> Detach(GameObject& object);
    std::unique_ptr<GameObject> CloneTree(const GameObject& original, class CloneSession& session);
    void AttachTree(GameObject& object, Scene& scene);
    void RegisterTree(GameObject& object);

    Scene* previous_;
    Clock clock_;
    float accumulator_ = 0;
    bool paused_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<std::unique_ptr<GameObject>> survivors_;
    std::vector<Component*> components_;  // registration order; dead ones dropped on release
    std::vector<DelayedCall> delayedCalls_;
    std::vector<RunningRoutine> routines_;
    std::vector<HandleBase> endOfFrameDestroys_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::unique_ptr<GameObject>> destroyedObjects_;
    std::vector<std::unique_ptr<Component>> destroyedComponents_;
    std::vector<std::unique_ptr<SceneService>> services_;
    std::unordered_map<std::type_index, SceneService*> servicesByType_;
};

template <class T>
T* Scene::FindComponent(bool includeInactive) const {
    for (const auto* list : {&roots_, &survivors_}) {
        for (const auto& root : *list) {
            if (!root->IsAlive()) continue;
            if (T* found = root->template GetComponentInChildren<T>(includeInactive)) return found;
        }
    }
    return nullptr;
}

template <class T>
T& Scene::Service() {
    auto it = servicesByType_.find(typeid(T));
    if (it != servicesByType_.end()) return static_cast<T&>(*it->second);
    auto service = std::make_unique<T>(*this);
    T& result = *service;
    servicesByType_[typeid(T)] = service.get();
    services_.push_back(std::move(service));
    return result;
}

// Shorthands on the current scene.
inline GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr) {
    return Scene::Current().Instantiate(original, parent);
}
inline void Destroy(Object* target, float delay = 0) {
    Scene::Current().Destroy(target, delay);
}
inline void DestroyImmediate(Object* target) {
    Scene::Current().DestroyImmediate(target);
}
template <class T>
T* FindComponent(bool includeInactive = false) {
    return Scene::Current().FindComponent<T>(includeInactive);
}

}  // namespace platform
