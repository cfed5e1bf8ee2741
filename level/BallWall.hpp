#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"

// Gives a surface a short springy dip when the ball's object enters it.
class BallWall : public platform::Component {
  public:
    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;

    platform::Handle<platform::GameObject> mat;
};
