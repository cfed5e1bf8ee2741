#pragma once

#include "effects/Effect.hpp"
#include "platform/core/Math.hpp"

// Drifts the target's world position by a velocity that gravity bends downwards, for two
// seconds, alongside the next effect.
class FxGravity : public Effect {
  public:
    FxGravity() : FxGravity(platform::Vector3(0, 0.2f, 0)) {}
    explicit FxGravity(platform::Vector3 velocity) : Effect(2.0f, true), mVelocity(velocity) {}
    void Update() override;

  private:
    platform::Vector3 mVelocity;
};
