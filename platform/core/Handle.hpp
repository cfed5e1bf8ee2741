#pragma once

#include <memory>
#include <type_traits>

#include "platform/core/Object.hpp"

namespace platform {

class CloneSession;

// Untyped part of a handle: the target and its life token. Handles copied while an object
// tree is being cloned register with the clone session so that references into the copied
// tree can be pointed at the copy afterwards.
class HandleBase {
  public:
    HandleBase() { RegisterWithSession(); }
    explicit HandleBase(Object* object);
    HandleBase(const HandleBase& other);
    HandleBase(HandleBase&& other) noexcept;
    HandleBase& operator=(const HandleBase& other) = default;
    HandleBase& operator=(HandleBase&& other) noexcept = default;
    ~HandleBase();

    Object* RawObject() const { return (life_ && life_->alive) ? object_ : nullptr; }
    bool IsSet() const { return RawObject() != nullptr; }
    // Points this handle at another object (used by the clone session).
    void Rebind(Object* object) { *this = HandleBase(object); }
    bool SameTarget(const HandleBase& other) const { return RawObject() == other.RawObject(); }

  private:
    void RegisterWithSession();

    Object* object_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

// A non-owning reference that reads as null once its target is destroyed.
template <class T>
class Handle : public HandleBase {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : HandleBase(AsObject(target)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : HandleBase(AsObject(static_cast<T*>(other.get()))) {}

    T* get() const { return static_cast<T*>(RawObject()); }
    explicit operator bool() const { return IsSet(); }
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* target = get();
        if (!target) throw NullReference("the referenced object is none or has been destroyed");
        return *target;
    }
    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

  private:
    static Object* AsObject(T* target) { return target ? static_cast<Object*>(target) : nullptr; }
};

}  // namespace platform
