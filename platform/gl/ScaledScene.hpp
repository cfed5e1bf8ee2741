#pragma once

#include <epoxy/gl.h>

#include <glm/vec2.hpp>

#include "platform/gl/GlProgram.hpp"

namespace platform {

// A picture drawn at fewer pixels than the window has, then stretched over it with smooth
// filtering: an off-screen colour texture with a depth buffer, made again when its size
// changes. Needs a current GL context.
class ScaledScene {
  public:
    ScaledScene();
    ~ScaledScene();
    ScaledScene(const ScaledScene&) = delete;
    ScaledScene& operator=(const ScaledScene&) = delete;

    // Makes a target of `size` pixels the framebuffer that draws go to.
    void Bind(glm::ivec2 size);
    // Draws the target's picture over the whole bound framebuffer of `viewport` pixels.
    void DrawTo(glm::ivec2 viewport);

  private:
    void Release();

    GlProgram program_;
    GLuint vao_ = 0;
    glm::ivec2 size_{0, 0};
    GLuint framebuffer_ = 0;
    GLuint color_ = 0;
    GLuint depth_ = 0;
};

// The picture's size at `scale` of a viewport's width and height, at least one pixel.
glm::ivec2 ScaledSize(glm::ivec2 viewport, float scale);

}  // namespace platform
