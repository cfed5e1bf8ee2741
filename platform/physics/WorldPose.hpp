#pragma once

#include <glm/mat4x4.hpp>

#include "platform/core/Math.hpp"

namespace platform {

class Transform;

// A scene object's placement in the world, split the way physics shapes need it: a rigid
// pose plus the scale that goes into the shape.
struct WorldPose {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1, 1, 1};

    // From a local-to-world matrix without shear (negative scales read as positive).
    static WorldPose FromMatrix(const glm::mat4& matrix);
    // The point at local offset (scaled, then turned) from this pose.
    Vector3 Apply(const Vector3& offset) const { return position + rotation * (scale * offset); }
};

}  // namespace platform
