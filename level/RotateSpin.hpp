#pragma once

#include "platform/core/Component.hpp"

// Turns its object about the vertical axis at a constant rate, from the frame time.
class RotateSpin : public platform::Component {
  public:
    void Update() override;

    float m_speed = 1.0f;  // radians per second
};
