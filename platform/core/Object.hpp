#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/core/LifeToken.hpp"

namespace platform {

// Base of everything a handle can point at (scene objects and components).
class Object {
  public:
    Object() : life_(NewLifeToken()) {}
    // A copy is a new object with its own identity.
    Object(const Object&) : life_(NewLifeToken()) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { life_->alive = false; }

    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<LifeToken>& Life() const { return life_; }

  private:
    friend class Scene;
    void MarkDestroyed() { life_->alive = false; }

    std::shared_ptr<LifeToken> life_;
};

// Thrown when code uses a handle whose target is none or destroyed; inside a hook it is
// logged at exception level and ends that hook only.
class NullReference : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform
