/*
 * Keeps trees of objects under owning root lists, plus one flat list of their components that the
 * frame loop walks to run hooks. Hooks may create, destroy or reparent things while a loop is
 * running, so the loops go by index or over copied pointers, and entries are blanked first and
 * swept afterwards. Destruction has two stages: the hooks run and the target is marked dead, then
 * its memory is parked until ReleaseDestroyed at the end of the frame. Frame ties these steps
 * together, and their order matters.
 */
#include "platform/core/Scene.hpp"

#include <algorithm>

#include "platform/core/CloneSession.hpp"
#include "platform/core/Hooks.hpp"
#include "platform/core/ListSnapshot.hpp"
#include "platform/core/Log.hpp"

namespace platform {
namespace {

// Top of a stack of scenes linked through previous_.
Scene* current_scene = nullptr;

// Tolerance for the accumulator, so that three frames of 1/60 s make 2.5 steps, not 2.
constexpr float kStepEpsilon = 1e-6f;

// Moves the owning pointer for the object out of the list, or returns null when the list does not
// hold it. The caller then decides whether the object lives on or dies.
template <class List>
auto TakeOwned(List& list, const GameObject& object) {
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const auto& entry) { return entry.get() == &object; });
    typename List::value_type owned;
    if (it != list.end()) {
        owned = std::move(*it);
        list.erase(it);
    }
    return owned;
}

}  // namespace

Scene::Scene() : previous_(current_scene) {
    current_scene = this;
}

Scene::~Scene() {
    for (auto* list : {&roots_, &survivors_}) {
        // DestroyImmediate erases from the list being walked, so the loop needs its own copy of
        // the pointers. A root already destroyed by another's hook is skipped there, and its
        // memory is still held at that point.
        std::vector<GameObject*> objects;
        for (const auto& root : *list) objects.push_back(root.get());
        for (GameObject* object : objects) DestroyImmediate(object);
    }
    // Services are cleared last, so OnDestroy hooks and the destructors of objects, pending calls
    // and routines run while services still exist.
    ReleaseDestroyed();
    delayedCalls_.clear();
    routines_.clear();
    services_.clear();
    if (current_scene == this) current_scene = previous_;
}

Scene& Scene::Current() {
    if (!current_scene) throw NullReference("no scene is loaded");
    return *current_scene;
}

Scene* Scene::CurrentOrNull() {
    return current_scene;
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> object(new GameObject(*this, std::move(name)));
    GameObject* raw = object.get();
    raw->parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(object));
    } else {
        roots_.push_back(std::move(object));
    }
    return raw;
}

// Builds a detached copy: nothing is registered and the top object gets no parent here. Each
// original is mapped to its copy in the session, but handles still point at the originals until
// Instantiate remaps them.
std::unique_ptr<GameObject> Scene::CloneTree(const GameObject& original, CloneSession& session) {
    std::unique_ptr<GameObject> copy(new GameObject(*this, original.name_));
    copy->active_ = original.active_;
    copy->transform_.CopyLocalValues(original.transform_);
    session.Map(&original, copy.get());
    // Sized once: a road copies thousands of pieces, and every regrowth is an allocation.
    copy->components_.reserve(original.components_.size());
    copy->children_.reserve(original.children_.size());
    for (const auto& component : original.components_) {
        // Destroyed components can still sit in the list until their memory is released.
        if (!component->IsAlive()) continue;
        if (!component->cloner_) {
            Log::Warning("Instantiate: a component of \"" + original.name_ +
                         "\" cannot be copied and was left out");
            continue;
        }
        std::unique_ptr<Component> clone = component->cloner_(*component);
        clone->owner_ = copy.get();
        session.Map(component.get(), clone.get());
        copy->components_.push_back(std::move(clone));
    }
    for (const auto& child : original.children_) {
        if (!child->IsAlive()) continue;
        std::unique_ptr<GameObject> childCopy = CloneTree(*child, session);
        childCopy->parent_ = copy.get();
        copy->children_.push_back(std::move(childCopy));
    }
    return copy;
}

void Scene::RegisterTree(GameObject& object) {
    for (const auto& component : object.components_) Register(component.get());
    for (const auto& child : object.children_) RegisterTree(*child);
}

GameObject* Scene::Instantiate(const GameObject& original, GameObject* parent) {
    std::unique_ptr<GameObject> copy;
    {
        CloneSession session;
        copy = CloneTree(original, session);
        // Waits for the whole tree, because a handle may point at an object that is copied later
        // than its holder.
        session.RemapHandles();
    }
    GameObject* raw = copy.get();
    raw->parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(copy));
    } else {
        roots_.push_back(std::move(copy));
    }
    RegisterTree(*raw);
    // Comes last, once handles, parent and registration are in place. A copy that is inactive, or
    // sits under an inactive parent, is not activated here.
    if (raw->activeInHierarchy()) raw->PropagateActivity(true);
    return raw;
}

// Gives up ownership of the object from whichever list holds it. Null means that it was already
// taken out, for instance by a hook that destroyed it first.
std::unique_ptr<GameObject> Scene::Detach(GameObject& object) {
    if (object.parent_) return TakeOwned(object.parent_->children_, object);
    std::unique_ptr<GameObject> owned = TakeOwned(roots_, object);
    return owned ? std::move(owned) : TakeOwned(survivors_, object);
}

void Scene::DestroyComponent(Component& component) {
    if (!component.IsAlive()) return;
    // A component that never woke gets no OnDestroy. For the others the mark comes after the hook,
    // so handles to the component still work inside it.
    if (component.awake_) {
        component.Deactivate();
        RunHook("OnDestroy", [&] { component.OnDestroy(); });
    }
    component.MarkDestroyed();
}

// Components go before children, and the object itself is marked last, so hooks in the subtree
// still find their ancestors alive.
void Scene::DestroyTree(GameObject& object) {
    for (Component* component : ListSnapshot<Component>(object.components_)) {
        DestroyComponent(*component);
    }
    for (GameObject* child : ListSnapshot<GameObject>(object.children_)) {
        // A hook of an earlier sibling may have destroyed this child already.
        if (child->IsAlive()) DestroyTree(*child);
    }
    object.MarkDestroyed();
}

void Scene::DestroyImmediate(Object* target) {
    if (!target || !target->IsAlive()) return;
    if (auto* object = dynamic_cast<GameObject*>(target)) {
        DestroyTree(*object);
        // Parked rather than freed, because callers further up and components_ may still hold raw
        // pointers into the tree.
        if (auto owned = Detach(*object)) destroyedObjects_.push_back(std::move(owned));
        return;
    }
    if (auto* component = dynamic_cast<Component*>(target)) {
        DestroyComponent(*component);
        auto& list = component->owner_->components_;
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const auto& entry) { return entry.get() == component; });
        if (it != list.end()) {
            destroyedComponents_.push_back(std::move(*it));
            list.erase(it);
        }
    }
}

// Only queues the target, as a handle. Queuing it twice is harmless, since DestroyImmediate
// ignores a target that is no longer alive.
void Scene::Destroy(Object* target, float delay) {
    if (!target || !target->IsAlive()) return;
    if (delay <= 0) {
        endOfFrameDestroys_.emplace_back(target);
    } else {
        delayedDestroys_.push_back({HandleBase(target), clock_.time() + delay});
    }
}

void Scene::MarkSurvivor(GameObject* root) {
    if (!root || !root->IsAlive()) return;
    // Only roots are moved between the lists, so a child is first made a root. An object that is
    // already a survivor is not found in roots_ and stays where it is.
    if (root->parent_) root->SetParent(nullptr);
    if (auto owned = TakeOwned(roots_, *root)) survivors_.push_back(std::move(owned));
}

void Scene::LoadEmpty() {
    // Roots that hooks create during the loop are not in this copy and remain in the scene.
    std::vector<GameObject*> objects;
    for (const auto& root : roots_) objects.push_back(root.get());
    for (GameObject* object : objects) DestroyImmediate(object);
}

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> result;
    for (const auto* list : {&roots_, &survivors_}) {
        for (const auto& root : *list) {
            if (root->IsAlive()) result.push_back(root.get());
        }
    }
    return result;
}

size_t Scene::LiveObjectCount() const {
    size_t count = 0;
    auto countTree = [&](const GameObject& object, auto& self) -> void {
        if (!object.IsAlive()) return;
        ++count;
        for (const auto& child : object.children_) self(*child, self);
    };
    for (const auto* list : {&roots_, &survivors_}) {
        for (const auto& root : *list) countTree(*root, countTree);
    }
    return count;
}

void Scene::AddDelayedCall(Component& owner, std::function<void()> operation, float delay) {
    delayedCalls_.push_back({HandleBase(&owner), clock_.time() + delay, std::move(operation)});
}

void Scene::CancelDelayedCalls(const Component& owner) {
    for (auto& call : delayedCalls_) {
        // Blanked, not erased: a delayed call may cancel others while RunDelayedCalls is walking
        // this list by index. The sweep there removes the blank entries.
        if (call.owner.RawObject() == &owner) call.operation = nullptr;
    }
}

void Scene::AddRoutine(Component& owner, Routine routine) {
    // Runs to the first wait before it is stored, so a routine that finishes or throws at once
    // never enters the list.
    RunHook("routine", [&] { routine.Resume(); });
    if (!routine.Done()) routines_.push_back({HandleBase(&owner), std::move(routine)});
}

void Scene::RunStarts() {
    // The size is read anew each time, so components registered by a Start hook are started in the
    // same pass.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* component = components_[i];
        if (component->started_ || !component->awake_ || !component->isActiveAndEnabled()) {
            continue;
        }
        // Set before the hook, so that a Start that throws is not run again.
        component->started_ = true;
        RunHook("Start", [&] { component->Start(); });
    }
}

void Scene::RunFixedStep() {
    RunStarts();
    // Components registered during the pass wait for the next one. Indexes stay valid because the
    // list only shrinks in ReleaseDestroyed, which no pass calls.
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = components_[i];
        if (!component->started_ || !component->isActiveAndEnabled()) continue;
        RunHook("FixedUpdate", [&] { component->FixedUpdate(); });
    }
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->FixedStep(Clock::kFixedDelta);
}

void Scene::RunRoutines() {
    const size_t count = routines_.size();
    const double now = clock_.time();
    for (size_t i = 0; i < count; ++i) {
        auto* owner = static_cast<Component*>(routines_[i].owner.RawObject());
        if (!owner || !owner->gameObject().activeInHierarchy()) {
            // An inactive owner ends its routine for good instead of pausing it. The empty routine
            // counts as done and is swept below.
            routines_[i].routine = Routine();
            continue;
        }
        if (routines_[i].routine.Waiting(clock_.frameCount(), now)) continue;
        RunHook("routine", [&] { routines_[i].routine.Resume(); });
    }
    std::erase_if(routines_, [](const RunningRoutine& entry) { return entry.routine.Done(); });
}

void Scene::RunDelayedCalls() {
    const size_t count = delayedCalls_.size();
    const double now = clock_.time();
    for (size_t i = 0; i < count; ++i) {
        if (!delayedCalls_[i].owner.IsSet()) delayedCalls_[i].operation = nullptr;
        if (!delayedCalls_[i].operation || delayedCalls_[i].due > now) continue;
        // Taken out before it runs, so it runs once and survives the list growing under it. A call
        // added meanwhile lies beyond count and waits for the next frame, even with no delay.
        std::function<void()> operation = std::exchange(delayedCalls_[i].operation, nullptr);
        RunHook("Invoke", operation);
    }
    std::erase_if(delayedCalls_, [](const DelayedCall& call) { return !call.operation; });
}

void Scene::RunDestruction() {
    const double now = clock_.time();
    for (auto& entry : delayedDestroys_) {
        if (entry.due <= now) {
            endOfFrameDestroys_.push_back(entry.target);
            entry.target = HandleBase();
        }
    }
    std::erase_if(delayedDestroys_,
                  [](const DelayedDestroy& entry) { return !entry.target.IsSet(); });
    // OnDestroy hooks may queue more targets. These land in the emptied list and are handled by
    // another round, still within this frame.
    while (!endOfFrameDestroys_.empty()) {
        std::vector<HandleBase> batch = std::move(endOfFrameDestroys_);
        endOfFrameDestroys_.clear();
        for (const HandleBase& target : batch) DestroyImmediate(target.RawObject());
    }
}

void Scene::ReleaseDestroyed() {
    // Must come before the two clears: it reads the life of components whose memory those clears
    // free.
    std::erase_if(components_, [](const Component* component) { return !component->IsAlive(); });
    destroyedComponents_.clear();
    destroyedObjects_.clear();
}

void Scene::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->Paused(paused);
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = components_[i];
        if (!component->awake_ || !component->isActiveAndEnabled()) continue;
        RunHook("OnApplicationPause", [&] { component->OnApplicationPause(paused); });
    }
}

void Scene::Frame(float unscaledDelta) {
    if (paused_) return;
    clock_.Advance(unscaledDelta);
    accumulator_ += clock_.deltaTime();
    // Leftover time carries over: from an empty accumulator, a delta of 0.05 s runs two steps of
    // 0.02 s and keeps 0.01 s. A short frame may run no step at all.
    while (accumulator_ + kStepEpsilon >= Clock::kFixedDelta) {
        accumulator_ -= Clock::kFixedDelta;
        RunFixedStep();
    }
    // Needed although each fixed step also does it: this frame may have had no step, and the last
    // step may have registered new components.
    RunStarts();
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = components_[i];
        if (!component->started_ || !component->isActiveAndEnabled()) continue;
        RunHook("Update", [&] { component->Update(); });
    }
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->LateUpdate();
    RunRoutines();
    RunDelayedCalls();
    RunDestruction();
    ReleaseDestroyed();
}

}  // namespace platform
