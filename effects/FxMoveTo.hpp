#pragma once

#include "effects/Effect.hpp"
#include "platform/core/Math.hpp"

// Moves the target from where it is when the effect first runs to a position, local or
// world.
class FxMoveTo : public Effect {
  public:
    FxMoveTo(platform::Vector3 pos, bool localPos, float fxTime, bool _next)
        : Effect(fxTime, _next), local(localPos), toPos(pos) {}
    void Update() override;

    platform::Vector3 endPos() const { return toPos; }
    platform::Vector3 startPos() const { return fromPos; }

  private:
    bool first = true;
    bool local;
    platform::Vector3 toPos;
    platform::Vector3 fromPos{};
};
