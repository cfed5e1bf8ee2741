#pragma once

#include "platform/core/Component.hpp"

// Takes back whatever touches it: pooled objects return to their pool, others are
// destroyed.
class pool : public platform::Component {
  public:
    void OnCollisionEnter(const platform::Collision& collision) override;
    void OnTriggerEnter(platform::Collider& other) override;
};
