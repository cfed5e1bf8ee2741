#pragma once

#include "platform/core/Handle.hpp"
#include "platform/core/Scene.hpp"
#include "platform/widgets/Text.hpp"

// The frame rate and the 3D scene's render scale in the top left corner, on its own canvas
// over the game's screens, counted over half a second of real time.
class FpsCounter {
  public:
    static constexpr float kPeriod = 0.5f;

    explicit FpsCounter(platform::Scene& scene);
    void Add(float realDelta, float renderScale);

  private:
    platform::Handle<platform::Text> text_;
    float elapsed_ = 0;
    int frames_ = 0;
};
