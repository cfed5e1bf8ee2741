/*
 * Paints shapes into a buffer of float colours and converts it to a sprite at the end. Each Fill
 * samples a distance function at the pixel centres and blends the colour over what is already
 * there, so the order of the calls is the order of the layers. Finish turns the buffer into bytes
 * without clearing it.
 */
#include "app/ringfall/SpritePainter.hpp"

#include <algorithm>
#include <cmath>

// The initialisers build on one another, so the members must stay declared in this order. A 200 x
// 100 texture has a unit of 50 and an extent of (2, 1).
SpritePainter::SpritePainter(int width, int height)
    : width_(width),
      height_(height),
      unit_(0.5f * static_cast<float>(std::min(width, height))),
      extent_(static_cast<float>(width) / unit_ * 0.5f, static_cast<float>(height) / unit_ * 0.5f),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), glm::vec4(1, 1, 1, 0)) {}

void SpritePainter::Fill(const Shape& shape, const platform::Color& color, float softness) {
    const float edge = std::max(1.0f, softness);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            // Samples the pixel's centre and flips y, as rows run downwards: in a 100 x 100
            // texture the first pixel lies at (-0.99, 0.99).
            const glm::vec2 p((static_cast<float>(x) + 0.5f - 0.5f * width_) / unit_,
                              (0.5f * height_ - static_cast<float>(y) - 0.5f) / unit_);
            // The distance times unit_ is in pixels. The outline itself gets 0.5, and with an edge
            // of 1 a point a quarter pixel inside gets 0.75.
            const float coverage = std::clamp(0.5f - shape(p) * unit_ / edge, 0.0f, 1.0f);
            if (coverage <= 0) continue;
            glm::vec4& d = pixels_[static_cast<size_t>(y * width_ + x)];
            const float a = color.a * coverage;
            const float out = a + d.a * (1 - a);
            // Both colours are weighted by their alpha, then divided by the resulting alpha to
            // return to straight alpha.
            const glm::vec3 rgb =
                (glm::vec3(color.r, color.g, color.b) * a + glm::vec3(d) * d.a * (1 - a)) / out;
            d = glm::vec4(rgb, out);
        }
    }
}

std::shared_ptr<const platform::Sprite> SpritePainter::Finish(glm::vec4 border,
                                                              float pixelsPerUnit) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(pixels_.size() * 4);
    for (const glm::vec4& p : pixels_) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(
                static_cast<std::uint8_t>(std::lround(std::clamp(p[i], 0.0f, 1.0f) * 255)));
        }
    }
    auto texture = std::make_shared<platform::Texture2D>(width_, height_);
    texture->Assign(width_, height_, std::move(bytes));
    return platform::Sprite::Create(texture,
                                    {0, 0, static_cast<float>(width_), static_cast<float>(height_)},
                                    {0.5f, 0.5f}, border, pixelsPerUnit);
}

namespace Shapes {

float Circle(glm::vec2 p, glm::vec2 centre, float radius) {
    return glm::length(p - centre) - radius;
}

// `half` includes the rounding: the box shrinks by `corner` and the distance grows it back. With
// half (1, 1) and corner 0.2, the point (1, 0) gives 0.2 - 0.2 = 0, on the outline.
float Box(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float corner) {
    const glm::vec2 q = glm::abs(p - centre) - half + corner;
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - corner;
}

// Clamping h picks the nearest point of the segment, which rounds the ends. The points a and b
// must differ, as their squared distance is the divisor.
float Capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - radius;
}

// The larger of two half-plane distances is their intersection, so `spread` can open the wedge to
// 90 degrees at most.
float Wedge(glm::vec2 p, glm::vec2 centre, float direction, float spread) {
    const float up = glm::radians(direction + spread), down = glm::radians(direction - spread);
    const glm::vec2 q = p - centre;
    // Inside lies below the upper edge and above the lower one.
    const float belowUpper = glm::dot(q, glm::vec2(-std::sin(up), std::cos(up)));
    const float aboveLower = glm::dot(q, glm::vec2(std::sin(down), -std::cos(down)));
    return std::max(belowUpper, aboveLower);
}

float Polygon(glm::vec2 p, const std::vector<glm::vec2>& corners) {
    float distance = -1e9f;
    for (size_t i = 0; i < corners.size(); ++i) {
        // The remainder joins the last corner to the first. Neighbouring corners must differ, or
        // the edge has no direction.
        const glm::vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
        const glm::vec2 edge = glm::normalize(b - a);
        // Outward normal of a counter-clockwise edge.
        distance = std::max(distance, glm::dot(p - a, glm::vec2(edge.y, -edge.x)));
    }
    return distance;
}

}  // namespace Shapes
