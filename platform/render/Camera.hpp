#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace platform {

// The scene's view: a perspective camera on its object's transform, looking along the
// object's -z axis. The renderer reads it.
class Camera : public Component {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 100.0f;
    // Distances from the camera over which surfaces fade into the bottom colour of the
    // sky; no fading when the end is not beyond the start.
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
};

// The sky behind everything: a vertical colour gradient from the bottom (time 0) of the
// screen to the top (time 1). Sits on the camera's object.
class SkyBackground : public Component {
  public:
    Gradient gradient{{{0.5f, 0.7f, 1.0f, 0.0f}, {0.2f, 0.4f, 0.9f, 1.0f}}, {{1, 0}, {1, 1}}};
};

}  // namespace platform
