#pragma once

#include <epoxy/gl.h>

#include <glm/vec2.hpp>

#include "platform/render/Texture2D.hpp"

namespace platform {

// An off-screen framebuffer of a fixed size with colour and depth, multisampled when asked
// (and resolved when read). Needs a current GL context.
class RenderTarget {
  public:
    RenderTarget(glm::ivec2 size, int samples);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    glm::ivec2 size() const { return size_; }
    // Makes this the framebuffer that draws go to.
    void Bind() const;
    // The drawn image, rows top to bottom, alpha opaque.
    Texture2D Read() const;

  private:
    void Release();

    glm::ivec2 size_;
    GLuint framebuffer_ = 0;
    GLuint color_ = 0;
    GLuint depth_ = 0;
    GLuint resolveFramebuffer_ = 0;
    GLuint resolveColor_ = 0;
};

// Reads the bound framebuffer's pixels (rows top to bottom, alpha opaque).
Texture2D ReadFramebuffer(glm::ivec2 size);

}  // namespace platform
