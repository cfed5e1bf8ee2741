#pragma once

#include "platform/core/Component.hpp"

// Scene look of a ring piece: once its ring breaks and lets it fly, the piece fades out
// well before it is destroyed, so broken rings clear the view.
class PieceFade : public platform::Component {
  public:
    static constexpr float kHold = 0.35f;  // seconds fully opaque after the break
    static constexpr float kFade = 0.9f;   // seconds of fading

    void Update() override;

  private:
    double looseSince_ = -1;
};
