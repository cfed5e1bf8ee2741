#pragma once

#include "effects/Effect.hpp"
#include "platform/core/Math.hpp"

// Moves the target's local position by offset over the effect's time.
class FxMove : public Effect {
  public:
    FxMove(platform::Vector3 _offset, float fxTime, bool _next)
        : Effect(fxTime, _next), offset(_offset) {}
    void Update() override;

    platform::Vector3 offset;

  private:
    bool first = true;
    platform::Vector3 fromPos{};
};
