#include "platform/gl/SkyPass.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace platform {
namespace {

// The corners lie at w = 1, so the colour is carried across the screen in straight lines.
const char* const kVertex = R"(layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 aColor;
out vec3 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aCorner.x, aCorner.y * 2.0 - 1.0, 1.0, 1.0);
}
)";

const char* const kFragment = R"(in vec3 vColor;
out vec4 fragColor;
void main() {
    // An ordered dither of under one step of 8-bit colour hides the steps between
    // neighbouring values; being regular, it costs little in a compressed screenshot. The
    // 4 x 4 Bayer matrix from the bits of the cell: a table lookup is slow on software GL.
    ivec2 cell = ivec2(gl_FragCoord.xy) & 3;
    int mixed = cell.x ^ cell.y;
    int bayer = ((mixed & 1) << 3) | ((cell.y & 1) << 2) | (mixed & 2) | ((cell.y & 2) >> 1);
    float threshold = (float(bayer) + 0.5) / 16.0 - 0.5;
    fragColor = vec4(vColor + threshold / 255.0, 1.0);
}
)";

struct Vertex {
    float x, time;
    float r, g, b;
};

// The gradient is linear between its keys, and so is a colour the rasteriser carries across
// a band of the screen: a strip of bands from key to key, with the key colours at their
// edges, draws it without a texture lookup per pixel.
std::vector<Vertex> Strip(const Gradient& gradient) {
    // Both ends are put in first so that the strip spans the view even without keys. Two keys at
    // 0.3 give the times 0, 0.3 and 1, so six vertices.
    std::vector<float> times{0.0f, 1.0f};
    for (const auto& key : gradient.colorKeys) {
        if (key.time > 0.0f && key.time < 1.0f) times.push_back(key.time);
    }
    // Sorting comes first because unique removes only neighbouring duplicates, and the strip has
    // to climb from bottom to top.
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    std::vector<Vertex> strip;
    strip.reserve(2 * times.size());
    for (float time : times) {
        const Color c = gradient.Evaluate(time);
        strip.push_back({-1.0f, time, c.r, c.g, c.b});
        strip.push_back({1.0f, time, c.r, c.g, c.b});
    }
    return strip;
}

}  // namespace

SkyPass::SkyPass() : program_("sky", kVertex, kFragment) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertices_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
}

SkyPass::~SkyPass() {
    glDeleteBuffers(1, &vertices_);
    glDeleteVertexArrays(1, &vao_);
}

void SkyPass::Draw(const Gradient& gradient) {
    // The count check forces the first upload even when the gradient equals the default one in
    // gradient_.
    if (vertexCount_ == 0 || !(gradient == gradient_)) {
        const std::vector<Vertex> strip = Strip(gradient);
        glBindBuffer(GL_ARRAY_BUFFER, vertices_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(strip.size() * sizeof(Vertex)),
                     strip.data(), GL_STATIC_DRAW);
        vertexCount_ = static_cast<GLsizei>(strip.size());
        gradient_ = gradient;
    }
    // On the far plane: it shows where nothing was drawn.
    glEnable(GL_DEPTH_TEST);
    // The strip's depth equals the cleared depth of 1, so GL_LESS would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    program_.Use();
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, vertexCount_);
    glBindVertexArray(0);
    // The depth mask also governs glClear, so leaving it off would stop a later depth clear from
    // working.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

}  // namespace platform
