/*
 * Creates a framebuffer in GL's own memory to draw into, and copies finished pixels back into a
 * CPU image. Multisampled pixels cannot be read back directly, so a target with samples also owns
 * a second, single-sample framebuffer, which Read fills by a blit first. Both kinds of target then
 * go through ReadFramebuffer, which takes whatever framebuffer is bound for reading, so the
 * binding must come before that call. Release frees the GL names for the destructor and for a
 * constructor that fails.
 */
#include "platform/gl/RenderTarget.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace platform {
namespace {

// Leaves the new renderbuffer bound; the caller owns the name and has to delete it.
GLuint Renderbuffer(GLenum format, glm::ivec2 size, int samples) {
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    glBindRenderbuffer(GL_RENDERBUFFER, name);
    if (samples > 0) {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
    }
    return name;
}

}  // namespace

RenderTarget::RenderTarget(glm::ivec2 size, int samples) : size_(size) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for 8 samples where the driver allows 4 gives 4; with 0 the target is single-sampled
    // and needs no resolve framebuffer.
    samples = std::min(samples, static_cast<int>(maxSamples));
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    color_ = Renderbuffer(GL_RGBA8, size, samples);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    depth_ = Renderbuffer(GL_DEPTH_COMPONENT24, size, samples);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete && samples > 0) {
        glGenFramebuffers(1, &resolveFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
        resolveColor_ = Renderbuffer(GL_RGBA8, size, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  resolveColor_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        // A destructor does not run for an object whose constructor throws, so the names are freed
        // here.
        Release();
        throw std::runtime_error("the off-screen framebuffer is not complete");
    }
}

RenderTarget::~RenderTarget() {
    Release();
}

void RenderTarget::Release() {
    // GL ignores the name 0 in these calls, so targets without a resolve framebuffer need no
    // special case.
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteFramebuffers(1, &resolveFramebuffer_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteRenderbuffers(1, &resolveColor_);
    framebuffer_ = resolveFramebuffer_ = color_ = depth_ = resolveColor_ = 0;
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

Texture2D RenderTarget::Read() const {
    if (resolveFramebuffer_ != 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
        // This blit merges each pixel's samples into one; source and destination rectangles have
        // to match for that.
        glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    }
    Texture2D image = ReadFramebuffer(size_);
    // The target ends up bound for drawing and reading, whatever was bound before the call.
    Bind();
    return image;
}

Texture2D ReadFramebuffer(glm::ivec2 size) {
    const size_t row = static_cast<size_t>(size.x) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<size_t>(size.y));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> pixels(bottomUp.size());
    // GL's first row is the bottom one: with a height of 3, image row 0 comes from row 2 of what
    // was read.
    for (int y = 0; y < size.y; ++y) {
        std::memcpy(pixels.data() + row * static_cast<size_t>(y),
                    bottomUp.data() + row * static_cast<size_t>(size.y - 1 - y), row);
    }
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    Texture2D image(size.x, size.y);
    image.Assign(size.x, size.y, std::move(pixels));
    return image;
}

}  // namespace platform
