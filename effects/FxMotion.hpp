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

// Scales the target's local scale from one value to another.
class FxScale : public Effect {
  public:
    FxScale(float fromScale, float toScale, float fxTime, bool _next)
        : FxScale(platform::Vector3(fromScale), platform::Vector3(toScale), fxTime, _next) {}
    FxScale(platform::Vector3 fromScale, platform::Vector3 toScale, float fxTime, bool _next)
        : Effect(fxTime, _next), _from(fromScale), _to(toScale) {}
    void Update() override;

  private:
    platform::Vector3 _from;
    platform::Vector3 _to;
};

// Turns one Euler angle (degrees) of the target's local rotation, keeping the other two.
template <int Axis>
class FxRotate : public Effect {
  public:
    FxRotate(float from, float to, float fxTime, bool _next)
        : Effect(fxTime, _next), _from(from), _to(to) {}
    void Update() override;

  private:
    float _from;
    float _to;
};
using FxRotateX = FxRotate<0>;
using FxRotateY = FxRotate<1>;
using FxRotateZ = FxRotate<2>;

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

// Sets the target active or inactive once its time is up.
class FxTurnActive : public Effect {
  public:
    FxTurnActive(bool activate, float fxTime, bool _next)
        : Effect(fxTime, _next), _activate(activate) {}
    void Update() override;

  private:
    bool _activate;
};
