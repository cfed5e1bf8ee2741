#pragma once

#include "effects/Effect.hpp"

// Fades the target's UI image from one opacity to another; other targets are left alone.
class FxOpacity : public Effect {
  public:
    FxOpacity(float a, float b, float fxTime, bool _next)
        : Effect(fxTime, _next), m_alphaFrom(a), m_alphaTo(b) {}
    void onStart() override { SetOpacity(m_alphaFrom); }
    void Update() override;

  private:
    void SetOpacity(float f);

    float m_alphaFrom;
    float m_alphaTo;
};
