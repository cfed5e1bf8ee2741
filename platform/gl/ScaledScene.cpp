/*
 * Lets a scene be drawn into a texture of one size and then shown at another. Bind makes or reuses
 * the off-screen target and leaves it bound, the caller draws, then binds the destination
 * framebuffer itself before DrawTo, which samples the colour texture and so must not be drawing
 * into it. ScaledSize turns a viewport and a factor into the size for Bind.
 */
#include "platform/gl/ScaledScene.hpp"

#include <cmath>
#include <stdexcept>

namespace platform {
namespace {

// A rectangle over the screen as a strip of two triangles, its corners made from their index.
const char* const kVertex = R"(out vec2 vUv;
void main() {
    vUv = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kFragment = R"(in vec2 vUv;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uPicture, vUv).rgb, 1.0);
}
)";

}  // namespace

glm::ivec2 ScaledSize(glm::ivec2 viewport, float scale) {
    // 1280 x 720 at 0.75 gives 960 x 540; a side that rounds to 0 becomes 1.
    return glm::max(glm::ivec2(1), glm::ivec2(glm::round(glm::vec2(viewport) * scale)));
}

ScaledScene::ScaledScene() : program_("scaled scene", kVertex, kFragment) {
    glGenVertexArrays(1, &vao_);
}

ScaledScene::~ScaledScene() {
    Release();
    glDeleteVertexArrays(1, &vao_);
}

// GL ignores the name 0 in these deletes, so this also works before the first Bind. Zeroing the
// size makes the next Bind build a new target.
void ScaledScene::Release() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = color_ = depth_ = 0;
    size_ = {0, 0};
}

void ScaledScene::Bind(glm::ivec2 size) {
    if (size != size_) {
        Release();
        glGenTextures(1, &color_);
        glBindTexture(GL_TEXTURE_2D, color_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        // The default minifying filter expects mipmaps, and with only level 0 the texture would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Release();
            throw std::runtime_error("the scaled scene's framebuffer is not complete");
        }
        // Recorded only once the framebuffer is complete, so a failed attempt is not taken for a
        // usable target.
        size_ = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

void ScaledScene::DrawTo(glm::ivec2 viewport) {
    glViewport(0, 0, viewport.x, viewport.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    program_.Use();
    program_.Set("uPicture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    // The corners come from gl_VertexID, but a core profile still needs a vertex array bound to
    // draw.
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
}

}  // namespace platform
