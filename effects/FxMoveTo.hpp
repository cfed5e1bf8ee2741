#pragma once

#include "effects/Effect.hpp"
#include "platform/core/Math.hpp"

// Moves the target from where it is when the effect first runs to a position, local or
// world.
class FxMoveTo : public Effect {
  public:
    FxMoveTo(platform::Vector3 pos, bool localPos, float fxTime, bool _next)
        : Effect(fxTime, _next), m_local(localPos), m_toPos(pos) {}
    void Update() override;

    platform::Vector3 endPos() const { return m_toPos; }
    platform::Vector3 startPos() const { return m_fromPos; }

  private:
    bool m_first = true;
    bool m_local;
    platform::Vector3 m_toPos;
    platform::Vector3 m_fromPos{};
};
