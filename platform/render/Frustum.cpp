/*
 * Turns a view-projection matrix into six inward-facing planes once, then tests spheres against
 * them by signed distance.
 */
#include "platform/render/Frustum.hpp"

#include <algorithm>

namespace platform {

Frustum::Frustum(const glm::mat4& viewProjection) {
    // The clip volume, -w <= x, y, z <= w, side by side.
    const auto row = [&](int i) {
        // glm indexes by column first, so a row is gathered across all four.
        return glm::vec4(viewProjection[0][i], viewProjection[1][i], viewProjection[2][i],
                         viewProjection[3][i]);
    };
    for (int axis = 0; axis < 3; ++axis) {
        // -w <= x is the same as (row 3 + row 0) · p >= 0.
        planes_[2 * axis] = row(3) + row(axis);
        planes_[2 * axis + 1] = row(3) - row(axis);
    }
    for (glm::vec4& plane : planes_) {
        const float length = glm::length(glm::vec3(plane));
        // Dividing w as well makes the plane equation yield true distances, comparable with a
        // radius.
        if (length > 0) plane /= length;
    }
}

bool Frustum::MayShow(const BoundingSphere& sphere) const {
    const float reach = sphere.radius * 1.001f + 1e-5f;
    return std::all_of(planes_.begin(), planes_.end(), [&](const glm::vec4& plane) {
        return glm::dot(glm::vec3(plane), sphere.centre) + plane.w >= -reach;
    });
}

}  // namespace platform
