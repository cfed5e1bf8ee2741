#pragma once

#include <memory>

#include "platform/core/Math.hpp"
#include "platform/gl/GlProgram.hpp"
#include "platform/render/Texture2D.hpp"

namespace platform {

// The sky: the gradient from the bottom of the view (time 0) to its top (time 1), on the
// far plane so that it shows wherever nothing nearer was drawn, dithered so that a soft
// gradient shows no bands.
class SkyPass {
  public:
    static constexpr int kSamples = 256;

    SkyPass();
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    void Draw(const Gradient& gradient);

  private:
    GlProgram program_;
    GLuint vao_ = 0;
    GLuint texture_ = 0;
    Gradient uploaded_;
};

}  // namespace platform
