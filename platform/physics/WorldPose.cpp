/*
 * Splits a matrix into its translation, its column lengths as scale, and the rotation left once
 * those lengths are divided out.
 */
#include "platform/physics/WorldPose.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

WorldPose WorldPose::FromMatrix(const glm::mat4& matrix) {
    WorldPose pose;
    pose.position = Vector3(matrix[3]);
    Vector3 axes[3] = {Vector3(matrix[0]), Vector3(matrix[1]), Vector3(matrix[2])};
    for (int i = 0; i < 3; ++i) {
        float length = glm::length(axes[i]);
        pose.scale[i] = length;
        if (length > 0) {
            axes[i] /= length;
        } else {
            // A zero scale has no direction; any finite one keeps Bullet sane.
            axes[i] = Vector3(0);
            // A zero-length column 1 becomes (0, 1, 0), while scale[1] stays 0.
            axes[i][i] = 1;
        }
    }
    // quat_cast needs unit columns, hence the division above.
    pose.rotation = glm::normalize(glm::quat_cast(glm::mat3(axes[0], axes[1], axes[2])));
    return pose;
}

}  // namespace platform
