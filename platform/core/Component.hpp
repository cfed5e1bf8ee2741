#pragma once

#include <functional>
#include <memory>

#include "platform/core/Handle.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Routine.hpp"

namespace platform {

class GameObject;
class Transform;
class Collider;
struct Collision;

// A piece of behaviour on a scene object. The scene calls the hooks on the main thread:
// Awake when the object first becomes active, Start before the first Update or
// FixedUpdate, Update once per frame, FixedUpdate once per physics step, the contact hooks
// after a physics step, OnDestroy when it is destroyed (if it was ever awake).
class Component : public Object {
  public:
    Component() = default;
    // A copy belongs to no object until it is attached.
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const {
        return LookUp<T>(gameObject());
    }

    // Calls operation after delay seconds of game time, unless this component is destroyed.
    void Invoke(std::function<void()> operation, float delay);
    void CancelInvokes();
    // Starts a routine owned by this component; it stops when the component is destroyed or
    // its object becomes inactive.
    void StartRoutine(Routine routine);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The scene was paused (true) or resumed; see Scene::SetPaused.
    virtual void OnApplicationPause(bool /*paused*/) {}

  private:
    friend class GameObject;
    friend class Scene;
    using Cloner = std::unique_ptr<Component> (*)(const Component&);

    // Reaches the owner's lookup through a template parameter, so that this header needs
    // GameObject complete only where a component is looked up, and GameObject's header can
    // include this one.
    template <class T, class Owner>
    static T* LookUp(Owner& owner) {
        return owner.template GetComponent<T>();
    }

    // Awake (once) and OnEnable when the component becomes active and enabled.
    void Activate();
    // OnDisable when it stops being active and enabled after an OnEnable.
    void Deactivate();

    GameObject* owner_ = nullptr;
    Cloner cloner_ = nullptr;
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;
};

}  // namespace platform
