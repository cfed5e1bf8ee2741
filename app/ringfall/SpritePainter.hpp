#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/render/Sprite.hpp"

// Paints anti-aliased shapes into a sprite. Shapes are signed distance functions over a
// square of side 2 centred on the origin (y up), negative inside, scaled so that the
// square's shorter side fills the texture.
class SpritePainter {
  public:
    using Shape = std::function<float(glm::vec2)>;

    SpritePainter(int width, int height);

    // Covers the shape with the colour; `softness` widens the edge to that many pixels.
    void Fill(const Shape& shape, const platform::Color& color, float softness = 1.0f);
    // The painting as a sprite of the whole texture.
    std::shared_ptr<const platform::Sprite> Finish(glm::vec4 border = {0, 0, 0, 0},
                                                   float pixelsPerUnit = 1.0f);

    // The shape coordinates of the texture's right and top edges.
    glm::vec2 extent() const { return extent_; }

  private:
    int width_;
    int height_;
    float unit_;  // pixels per shape unit
    glm::vec2 extent_;
    std::vector<glm::vec4> pixels_;  // straight alpha
};

// Signed distances of the shapes the art is made of.
namespace Shapes {
float Circle(glm::vec2 p, glm::vec2 centre, float radius);
float Box(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float corner);
float Capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius);
// The part of a shape inside a wedge around a direction (degrees from +x), half-angle
// `spread` degrees, with its tip at `centre`.
float Wedge(glm::vec2 p, glm::vec2 centre, float direction, float spread);
// A convex polygon, corners counter-clockwise.
float Polygon(glm::vec2 p, const std::vector<glm::vec2>& corners);
}  // namespace Shapes
