#pragma once

#include <memory>
#include <vector>

#include "effects/Effect.hpp"
#include "platform/core/Component.hpp"

// Runs a queue of effects on its own object, one after another, or several together where
// an effect lets the next one run alongside it.
class EffectProc : public platform::Component {
  public:
    EffectProc() = default;
    // Effects are run-time state: a copy starts with an empty queue.
    EffectProc(const EffectProc& other) : platform::Component(other) {}

    // Appends fx, targeting this processor's object, and returns it.
    std::shared_ptr<Effect> AddEffect(std::shared_ptr<Effect> fx);
    // The last effect of the queue, or none.
    std::shared_ptr<Effect> BackEffect() const;
    void ClearEffects() { listEffects.clear(); }
    bool HasEffects() const { return !listEffects.empty(); }

    void Update() override { UpdateEffects(); }

  private:
    void UpdateEffects();

    std::vector<std::shared_ptr<Effect>> listEffects;
};
