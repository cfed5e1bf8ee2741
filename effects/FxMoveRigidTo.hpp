#pragma once

#include "effects/Effect.hpp"
#include "platform/core/Math.hpp"

// Moves the target's rigid body to a world position through the physics move-to-position
// operation, so that the move meets what lies on its way.
class FxMoveRigidTo : public Effect {
  public:
    FxMoveRigidTo(platform::Vector3 pos, float fxTime, bool _next)
        : Effect(fxTime, _next), toPos(pos) {}
    void Update() override;

    platform::Vector3 endPos() const { return toPos; }
    platform::Vector3 startPos() const { return fromPos; }

  private:
    bool first = true;
    platform::Vector3 toPos;
    platform::Vector3 fromPos{};
};
