/*
 * Converts between Euler angles and quaternions, and evaluates and compares gradients. Both
 * conversions rest on the rotation order Ry * Rx * Rz: the matrix elements that QuaternionToEuler
 * reads follow from the product in EulerToQuaternion, so neither can change alone.
 */
#include "platform/core/Math.hpp"

#include <cmath>

namespace platform {
namespace {

float NormalizeDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    // fmod keeps the sign, so -90 becomes 270. A tiny negative such as -1e-9 rounds to exactly 360
    // here, which the next line turns into 0.
    if (wrapped < 0) wrapped += 360.0f;
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

// Blends between the first key at or after t and the one before it, so keys must be sorted by
// time. Keys at 0 and 0.5 with t = 0.25 give f = 0.5. An empty list gives 1.
template <class Key, class Value>
float Sample(const std::vector<Key>& keys, float t, Value value) {
    if (keys.empty()) return 1.0f;
    if (t <= keys.front().time) return value(keys.front());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            float span = keys[i].time - keys[i - 1].time;
            float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            return value(keys[i - 1]) + (value(keys[i]) - value(keys[i - 1])) * f;
        }
    }
    return value(keys.back());
}

}  // namespace

Quaternion EulerToQuaternion(const Vector3& degrees) {
    Vector3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, Vector3(0, 1, 0)) * glm::angleAxis(r.x, Vector3(1, 0, 0)) *
           glm::angleAxis(r.z, Vector3(0, 0, 1));
}

Vector3 QuaternionToEuler(const Quaternion& rotation) {
    // Column-major: m[column][row]. For R = Ry(b) Rx(a) Rz(c): row 1 column 2 is -sin(a).
    glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // Rounding can push the element just past 1, where asin would return NaN.
    float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    // Near x = 90 or -90 degrees, y and z turn about the same axis and only their combination is
    // known, so z becomes 0 and y takes the whole turn.
    if (std::abs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {NormalizeDegrees(glm::degrees(x)), NormalizeDegrees(glm::degrees(y)),
            NormalizeDegrees(glm::degrees(z))};
}

Color Gradient::Evaluate(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    return {Sample(colorKeys, t, [](const ColorKey& k) { return k.r; }),
            Sample(colorKeys, t, [](const ColorKey& k) { return k.g; }),
            Sample(colorKeys, t, [](const ColorKey& k) { return k.b; }),
            Sample(alphaKeys, t, [](const AlphaKey& k) { return k.alpha; })};
}

bool operator==(const Gradient& a, const Gradient& b) {
    auto sameColor = [](const Gradient::ColorKey& x, const Gradient::ColorKey& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.time == y.time;
    };
    auto sameAlpha = [](const Gradient::AlphaKey& x, const Gradient::AlphaKey& y) {
        return x.alpha == y.alpha && x.time == y.time;
    };
    return std::equal(a.colorKeys.begin(), a.colorKeys.end(), b.colorKeys.begin(),
                      b.colorKeys.end(), sameColor) &&
           std::equal(a.alphaKeys.begin(), a.alphaKeys.end(), b.alphaKeys.begin(),
                      b.alphaKeys.end(), sameAlpha);
}

}  // namespace platform
