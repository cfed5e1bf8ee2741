#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

// One piece of a ring: a brick (a trigger that breaks the ring when the ball passes into
// it) until it is made a wall (a solid body that stops the ball).
class FigurePart : public platform::Component {
  public:
    void SetColor(const platform::Color& c);
    void SetWall();
    bool IsWall() const { return m_wall; }

    void OnTriggerEnter(platform::Collider& other) override;
    void OnCollisionEnter(const platform::Collision& collision) override;

  private:
    void BrickReaction(platform::GameObject& other);

    bool m_wall = false;
};
