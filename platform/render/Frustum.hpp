#pragma once

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "platform/render/BoundingSphere.hpp"

namespace platform {

// The six sides of what a view shows, as planes in world space, for telling what it cannot
// show: whatever lies wholly outside one side draws no pixel.
class Frustum {
  public:
    explicit Frustum(const glm::mat4& viewProjection);

    // False only when the sphere lies wholly outside; a sphere that touches the view, or
    // misses it by a rounding error, is shown.
    bool MayShow(const BoundingSphere& sphere) const;

  private:
    std::array<glm::vec4, 6> planes_{};  // unit normals pointing in
};

}  // namespace platform
