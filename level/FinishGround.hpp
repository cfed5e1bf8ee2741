#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"

// The finish platform: the ball's first landing completes the level and breaks the
// platform into pieces; a ball arriving in fire mode leaves fire mode.
class FinishGround : public platform::Component {
  public:
    void OnCollisionEnter(const platform::Collision& collision) override;
    void OnTriggerEnter(platform::Collider& other) override;

    platform::Handle<platform::GameObject> m_prefParts;
};
