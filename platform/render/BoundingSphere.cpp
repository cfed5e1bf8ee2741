/*
 * Fits a sphere round a mesh in two passes over its vertices, then carries it into world space
 * without revisiting them.
 */
#include "platform/render/BoundingSphere.hpp"

#include <algorithm>

namespace platform {

BoundingSphere BoundingSphere::Of(const Mesh& mesh) {
    BoundingSphere sphere;
    // An empty mesh gives radius 0 at the origin; front() needs at least one vertex.
    if (mesh.vertices.empty()) return sphere;
    // The centre of the box round the vertices, and the farthest vertex from it.
    Vector3 low = mesh.vertices.front(), high = low;
    for (const Vector3& p : mesh.vertices) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    sphere.centre = (low + high) * 0.5f;
    for (const Vector3& p : mesh.vertices) {
        sphere.radius = std::max(sphere.radius, glm::distance(p, sphere.centre));
    }
    return sphere;
}

BoundingSphere BoundingSphere::Transformed(const glm::mat4& world) const {
    // Column lengths are the axis scales: radius 1 under scales 1, 2, 3 becomes 3.
    const float scale =
        std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                  glm::length(glm::vec3(world[2]))});
    return {Vector3(world * glm::vec4(centre, 1)), radius * scale};
}

}  // namespace platform
