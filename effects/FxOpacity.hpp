#pragma once

#include "effects/Effect.hpp"

// Fades the target's UI image from one opacity to another; other targets are left alone.
class FxOpacity : public Effect {
  public:
    FxOpacity(float a, float b, float fxTime, bool _next)
        : Effect(fxTime, _next), alphaFrom(a), alphaTo(b) {}
    void onStart() override { SetOpacity(alphaFrom); }
    void Update() override;

  private:
    void SetOpacity(float f);

    float alphaFrom;
    float alphaTo;
};
