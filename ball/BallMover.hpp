#pragma once

#include "effects/EffectProc.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/physics/RigidBody.hpp"

class Ball;

// The ball's control loop: falls while the finger is down, glides to rest below the lowest
// destroyed ring and bounces when it lifts, and dies on a wall unless a ring was destroyed
// in this press and the finger lets go within the grace time.
class BallMover : public platform::Component {
  public:
    float MoveTime() const;
    float AntiWallTime() const;
    bool isMoved() const { return m_moveUp; }
    bool isStopped() const { return m_stopped; }
    platform::Vector3 Pos() const;
    const platform::Vector3& LastKillPos() const { return m_lastKillPos; }
    void SetLastKillPos(const platform::Vector3& position) { m_lastKillPos = position; }

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

    void Reset(const platform::Vector3& vPos);
    void Reset() { Reset({0, 0, 0}); }
    void MoveUp(bool move);
    void BallWall();
    void Kill();

    float m_stepSize = 0.3f;
    float m_velocity = 6.0f;

  private:
    platform::Vector3 RestPosition() const;
    Ball* BallBody() const;

    bool m_moveUp = false;
    bool m_stopped = false;
    bool m_pressed = false;
    bool m_kill = false;
    float m_moveTimeStart = -1;
    float m_wallTime = -1;
    platform::Handle<platform::RigidBody> m_rigBody;
    platform::Handle<EffectProc> m_fxProc;
    float m_jumpTime = 0;
    float m_lastJump = 0;
    platform::Vector3 m_minPos{0, 0, 0};
    platform::Vector3 m_lastKillPos{0, 0, 0};
};
