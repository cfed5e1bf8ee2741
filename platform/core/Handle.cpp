/*
 * Collects the handles created on this thread during a copy and redirects those whose target was
 * copied too. Sessions nest: each restores the previous one when destroyed, so they must end in
 * reverse order.
 */
#include "platform/core/Handle.hpp"

#include "platform/core/CloneSession.hpp"

namespace platform {
namespace {
thread_local CloneSession* active_session = nullptr;
}

CloneSession::CloneSession() : previous_(active_session) {
    active_session = this;
}
CloneSession::~CloneSession() {
    active_session = previous_;
}
CloneSession* CloneSession::Active() {
    return active_session;
}

void CloneSession::RemapHandles() {
    // Stop tracking first: rebinding creates temporary handles.
    active_session = previous_;
    // Sorted by original address for the binary search; handles to objects that were not copied
    // find no match and keep their target.
    std::sort(copies_.begin(), copies_.end());
    for (HandleBase* handle : handles_) {
        const Object* target = handle->RawObject();
        auto it = std::lower_bound(
            copies_.begin(), copies_.end(), target,
            [](const auto& entry, const Object* key) { return entry.first < key; });
        if (it != copies_.end() && it->first == target) handle->Rebind(it->second);
    }
    handles_.clear();
    active_session = this;
}

HandleBase::HandleBase(Object* object) : object_(object) {
    if (object) life_ = object->Life();
    RegisterWithSession();
}

HandleBase::HandleBase(const HandleBase& other) : object_(other.object_), life_(other.life_) {
    RegisterWithSession();
}

HandleBase::HandleBase(HandleBase&& other) noexcept
    : object_(other.object_), life_(std::move(other.life_)) {
    // The session tracks addresses, so the new handle registers itself; the moved-from one has
    // lost its life token and reads as null.
    RegisterWithSession();
}

HandleBase::~HandleBase() {
    // Otherwise RemapHandles would write through a dangling pointer.
    if (active_session) active_session->Untrack(this);
}

void HandleBase::RegisterWithSession() {
    if (active_session) active_session->Track(this);
}

}  // namespace platform
