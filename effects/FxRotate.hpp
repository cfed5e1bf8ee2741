#pragma once

#include "effects/Effect.hpp"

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
