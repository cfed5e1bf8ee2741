#pragma once

#include "platform/core/Math.hpp"
#include "platform/gl/GlProgram.hpp"

namespace platform {

// The sky: the gradient from the bottom of the view (time 0) to its top (time 1), on the
// far plane so that it shows wherever nothing nearer was drawn, dithered so that a soft
// gradient shows no bands.
class SkyPass {
  public:
    SkyPass();
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    void Draw(const Gradient& gradient);

  private:
    GlProgram program_;
    GLuint vao_ = 0;
    GLuint vertices_ = 0;
    GLsizei vertexCount_ = 0;  // none until the first gradient is uploaded
    Gradient gradient_;
};

}  // namespace platform
