/*
 * Runs a component's activation hooks in matched pairs and passes its delayed calls and routines
 * to the owner's scene, so those need an attached component.
 */
#include "platform/core/Component.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Hooks.hpp"
#include "platform/core/Scene.hpp"

namespace platform {

// Owner and hook flags keep their defaults, so the copy gets its own Awake and OnEnable once
// attached.
Component::Component(const Component& other)
    : Object(other), cloner_(other.cloner_), enabled_(other.enabled_) {}

Transform& Component::transform() const {
    return owner_->transform();
}

bool Component::isActiveAndEnabled() const {
    return IsAlive() && enabled_ && owner_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before Awake only the flag changes; Activate reads it later.
    if (!owner_ || !awake_ || !owner_->activeInHierarchy()) return;
    if (enabled) {
        Activate();
    } else {
        Deactivate();
    }
}

void Component::Activate() {
    if (!awake_) {
        awake_ = true;
        RunHook("Awake", [this] { Awake(); });
    }
    // Checked after Awake, which may have destroyed, disabled or already enabled this component.
    if (IsAlive() && enabled_ && !enabledCalled_) {
        enabledCalled_ = true;
        RunHook("OnEnable", [this] { OnEnable(); });
    }
}

void Component::Deactivate() {
    if (!enabledCalled_) return;
    // Cleared before the hook, so a nested call cannot run OnDisable twice.
    enabledCalled_ = false;
    RunHook("OnDisable", [this] { OnDisable(); });
}

void Component::Invoke(std::function<void()> operation, float delay) {
    owner_->scene().AddDelayedCall(*this, std::move(operation), delay);
}

void Component::CancelInvokes() {
    owner_->scene().CancelDelayedCalls(*this);
}

void Component::StartRoutine(Routine routine) {
    owner_->scene().AddRoutine(*this, std::move(routine));
}

}  // namespace platform
