#include "platform/gl/SkyPass.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gl/GpuTextureCache.hpp"

namespace platform {
namespace {

const char* const kVertex = R"(#version 330 core
out float vHeight;
void main() {
    // One triangle that covers the viewport.
    vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vHeight = corner.y;
    gl_Position = vec4(corner * 2.0 - 1.0, 1.0, 1.0);
}
)";

const char* const kFragment = R"(#version 330 core
in float vHeight;
uniform sampler2D uGradient;
uniform float uHalfTexel;
out vec4 fragColor;
void main() {
    float t = clamp(vHeight, 0.0, 1.0) * (1.0 - 2.0 * uHalfTexel) + uHalfTexel;
    vec3 color = texture(uGradient, vec2(t, 0.5)).rgb;
    // An ordered dither of under one step of 8-bit colour hides the steps between
    // neighbouring values; being regular, it costs little in a compressed screenshot. The
    // 4 x 4 Bayer matrix from the bits of the cell: a table lookup is slow on software GL.
    ivec2 cell = ivec2(gl_FragCoord.xy) & 3;
    int mixed = cell.x ^ cell.y;
    int bayer = ((mixed & 1) << 3) | ((cell.y & 1) << 2) | (mixed & 2) | ((cell.y & 2) >> 1);
    float threshold = (float(bayer) + 0.5) / 16.0 - 0.5;
    fragColor = vec4(color + threshold / 255.0, 1.0);
}
)";

std::uint8_t Byte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

SkyPass::SkyPass() : program_("sky", kVertex, kFragment) {
    glGenVertexArrays(1, &vao_);
}

SkyPass::~SkyPass() {
    glDeleteTextures(1, &texture_);
    glDeleteVertexArrays(1, &vao_);
}

void SkyPass::Draw(const Gradient& gradient) {
    if (texture_ == 0 || !(gradient == uploaded_)) {
        std::vector<std::uint8_t> pixels;
        pixels.reserve(kSamples * 4);
        for (int i = 0; i < kSamples; ++i) {
            const Color c = gradient.Evaluate(static_cast<float>(i) / (kSamples - 1));
            pixels.insert(pixels.end(), {Byte(c.r), Byte(c.g), Byte(c.b), 255});
        }
        Texture2D samples(kSamples, 1);
        samples.Assign(kSamples, 1, std::move(pixels));
        texture_ = UploadTexture(samples, texture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        uploaded_ = gradient;
    }
    // On the far plane: it shows where nothing was drawn.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    program_.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    program_.Set("uGradient", 0);
    program_.Set("uHalfTexel", 0.5f / kSamples);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

}  // namespace platform
