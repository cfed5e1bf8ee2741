#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/render/ParticleSystem.hpp"

// The ball's body: whole or broken into fragments, its fire-mode look, sounds and collider,
// and the count of rings destroyed in the current press.
class Ball : public platform::Component {
  public:
    int KillCounter() const { return m_killCounter; }
    void SetKillCounter(int count) { m_killCounter = count; }
    bool IsKilled() const { return static_cast<bool>(m_ballParts); }
    bool IsFireMode() const { return m_fireMode; }

    void SetFireMode(bool fm);
    void Reset();
    void Kill();
    void SetColor(const platform::Color& c);
    const platform::Color& GetColor() const { return m_color; }

    platform::Handle<platform::GameObject> m_prefBallParts;
    platform::Handle<platform::GameObject> m_coreSphere;
    platform::Handle<platform::ParticleSystem> m_partsFire;
    platform::Handle<platform::ParticleSystem> m_partsFireStart;
    platform::Handle<platform::GameObject> m_trail;

  private:
    void ShowWhole(bool show);

    platform::Handle<platform::GameObject> m_ballParts;
    platform::Color m_color = platform::Color::White();
    bool m_fireMode = false;
    int m_killCounter = 0;
};
