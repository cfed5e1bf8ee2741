#pragma once

#include <algorithm>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vector3 = glm::vec3;
using Quaternion = glm::quat;

// Rotation from Euler angles in degrees, applied z first, then x, then y.
Quaternion EulerToQuaternion(const Vector3& degrees);
// The inverse of EulerToQuaternion, each angle normalised to [0, 360).
Vector3 QuaternionToEuler(const Quaternion& rotation);

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    // Linear interpolation with t clamped to [0, 1].
    static Color Lerp(const Color& from, const Color& to, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
    }
    friend bool operator==(const Color&, const Color&) = default;
};

// A colour gradient of colour keys and alpha keys, each at a time in [0, 1].
struct Gradient {
    struct ColorKey {
        float r, g, b;
        float time;
    };
    struct AlphaKey {
        float alpha;
        float time;
    };

    std::vector<ColorKey> colorKeys;
    std::vector<AlphaKey> alphaKeys;

    // The colour at time t in [0, 1]: keys blend linearly, ends hold their key.
    Color Evaluate(float t) const;
    friend bool operator==(const Gradient& a, const Gradient& b);
};

}  // namespace platform
