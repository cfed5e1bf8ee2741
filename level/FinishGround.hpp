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

// Gives a surface a short springy dip when the ball's object enters it.
class BallWall : public platform::Component {
  public:
    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;

    platform::Handle<platform::GameObject> mat;
};

// Turns its object about the vertical axis at a constant rate, from the frame time.
class RotateSpin : public platform::Component {
  public:
    void Update() override;

    float m_speed = 1.0f;  // radians per second
};

// Takes back whatever touches it: pooled objects return to their pool, others are
// destroyed.
class pool : public platform::Component {
  public:
    void OnCollisionEnter(const platform::Collision& collision) override;
    void OnTriggerEnter(platform::Collider& other) override;
};
