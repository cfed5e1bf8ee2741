#pragma once

#include "effects/Effect.hpp"

// Sets the target active or inactive once its time is up.
class FxTurnActive : public Effect {
  public:
    FxTurnActive(bool activate, float fxTime, bool _next)
        : Effect(fxTime, _next), _activate(activate) {}
    void Update() override;

  private:
    bool _activate;
};
