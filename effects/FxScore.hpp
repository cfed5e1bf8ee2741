#pragma once

#include "effects/Effect.hpp"

// Counts the target's UI text from one number to another, alongside the next effect.
class FxScore : public Effect {
  public:
    FxScore(int from, int to, float time) : Effect(time, true), _from(from), _to(to) {}
    void Update() override;

  private:
    int _from;
    int _to;
};
