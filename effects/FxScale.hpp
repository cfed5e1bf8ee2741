/*
 * Holds both end scales of a size change; the start comes from the caller, not from the target.
 */
#pragma once

#include "effects/Effect.hpp"
#include "platform/core/Math.hpp"

// Scales the target's local scale from one value to another.
class FxScale : public Effect {
  public:
    // One number serves all three axes: 2 becomes (2, 2, 2).
    FxScale(float fromScale, float toScale, float fxTime, bool _next)
        : FxScale(platform::Vector3(fromScale), platform::Vector3(toScale), fxTime, _next) {}
    FxScale(platform::Vector3 fromScale, platform::Vector3 toScale, float fxTime, bool _next)
        : Effect(fxTime, _next), _from(fromScale), _to(toScale) {}
    void Update() override;

  private:
    platform::Vector3 _from;
    platform::Vector3 _to;
};
