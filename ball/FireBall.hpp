#pragma once

#include "platform/core/Component.hpp"

// The fire meter: after a run of destroyed rings it fills with each further ring, drains
// over time, and fires when full.
class FireBall : public platform::Component {
  public:
    void OnKillBrick();
    float GetFill() const { return m_fireFill; }
    bool IsAccFire() const { return m_accFire; }
    bool IsFire() const { return m_fire; }
    void Reset();

    void Update() override;

    int m_killsToStart = 5;
    float m_fillSpeed = 0.05f;
    float m_unfillSpeed = 0.3f;
    float m_fireSpeed = 0.5f;
    int m_numKills = 0;
    float m_fireFill = 0;
    bool m_accFire = false;
    bool m_fire = false;
};
