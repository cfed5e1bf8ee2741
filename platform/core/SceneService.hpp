#pragma once

namespace platform {

// A per-scene facility that takes part in the frame, such as the physics world.
class SceneService {
  public:
    virtual ~SceneService() = default;
    // After the components' FixedUpdate in each physics step.
    virtual void FixedStep(float /*fixedDelta*/) {}
    // After the components' Update, before routines and delayed calls.
    virtual void LateUpdate() {}
    // The scene was paused (true) or resumed.
    virtual void Paused(bool /*paused*/) {}
};

}  // namespace platform
