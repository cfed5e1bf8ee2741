/*
 * Builds meshes centred on the y axis or the origin. The sector, cylinder and box are made of Quad
 * calls, each adding its own four vertices with one shared normal, so their edges stay hard and
 * their faces flat. The sphere instead shares vertices between neighbouring triangles and gives
 * each its radial normal, so it shades smoothly.
 */
#include "platform/render/Primitives.hpp"

#include <cmath>
#include <numbers>

namespace platform {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Appends one flat quad a-b-c-d (counter-clockwise seen from outside).
void Quad(Mesh& mesh, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    // The normal comes from a, b and c alone, so these must not coincide or lie on one line; d may
    // repeat a.
    Vector3 normal = glm::normalize(glm::cross(b - a, c - a));
    auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const Vector3& v : {a, b, c, d}) {
        mesh.vertices.push_back(v);
        mesh.normals.push_back(normal);
    }
    // Two triangles share the diagonal a-c: with base 4 the indices are 4, 5, 6 and 4, 6, 7.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
}

// The minus sign makes growing angles run counter-clockwise seen from above: 0 degrees is +x, 90
// degrees is -z. The corner orders passed to Quad depend on this.
Vector3 OnCircle(float radius, float angle, float y) {
    return {radius * std::cos(angle), y, -radius * std::sin(angle)};
}

}  // namespace

SharedMesh Primitives::AnnularSector(float innerRadius, float outerRadius, float sweepDegrees,
                                     float yBottom, float yTop, int segments) {
    auto mesh = std::make_shared<Mesh>();
    const float sweep = glm::radians(sweepDegrees);
    for (int s = 0; s < segments; ++s) {
        // A segment's end uses the same formula as the next one's start, so neighbours meet
        // without gaps: 90 degrees in 3 segments gives 0, 30, 60, 90.
        float a0 = sweep * static_cast<float>(s) / static_cast<float>(segments);
        float a1 = sweep * static_cast<float>(s + 1) / static_cast<float>(segments);
        // In these names i and o are the inner and outer circle, 0 and 1 the segment's start and
        // end, b and t bottom and top.
        Vector3 i0b = OnCircle(innerRadius, a0, yBottom), i1b = OnCircle(innerRadius, a1, yBottom);
        Vector3 o0b = OnCircle(outerRadius, a0, yBottom), o1b = OnCircle(outerRadius, a1, yBottom);
        Vector3 i0t = OnCircle(innerRadius, a0, yTop), i1t = OnCircle(innerRadius, a1, yTop);
        Vector3 o0t = OnCircle(outerRadius, a0, yTop), o1t = OnCircle(outerRadius, a1, yTop);
        Quad(*mesh, i0t, o0t, o1t, i1t);  // top
        Quad(*mesh, i0b, i1b, o1b, o0b);  // bottom
        Quad(*mesh, o0b, o1b, o1t, o0t);  // outer wall
        Quad(*mesh, i1b, i0b, i0t, i1t);  // inner wall
        // Only the two ends of the sweep get a closing wall; a single segment gets both.
        if (s == 0) Quad(*mesh, i0b, o0b, o0t, i0t);
        if (s == segments - 1) Quad(*mesh, o1b, i1b, i1t, o1t);
    }
    return mesh;
}

SharedMesh Primitives::Cylinder(float radius, float height, int segments) {
    auto mesh = std::make_shared<Mesh>();
    const float top = height / 2, bottom = -height / 2;
    for (int s = 0; s < segments; ++s) {
        float a0 = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        float a1 = 2 * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
        Vector3 b0 = OnCircle(radius, a0, bottom), b1 = OnCircle(radius, a1, bottom);
        Vector3 t0 = OnCircle(radius, a0, top), t1 = OnCircle(radius, a1, top);
        Quad(*mesh, b0, b1, t1, t0);
        // Repeating the centre as d leaves the second triangle without area, so the first alone
        // forms the cap's wedge.
        Quad(*mesh, Vector3(0, top, 0), t0, t1, Vector3(0, top, 0));
        Quad(*mesh, Vector3(0, bottom, 0), b1, b0, Vector3(0, bottom, 0));
    }
    return mesh;
}

SharedMesh Primitives::Sphere(float radius, int rings, int segments) {
    auto mesh = std::make_shared<Mesh>();
    for (int r = 0; r <= rings; ++r) {
        float polar = kPi * static_cast<float>(r) / static_cast<float>(rings);
        // Both loops include their upper bound: the last column repeats the first one's place to
        // close the seam. 8 rings and 16 segments give 9 * 17 = 153 vertices.
        for (int s = 0; s <= segments; ++s) {
            float azimuth = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            Vector3 n(std::sin(polar) * std::cos(azimuth), std::cos(polar),
                      std::sin(polar) * std::sin(azimuth));
            mesh->vertices.push_back(n * radius);
            mesh->normals.push_back(n);
        }
    }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            std::uint32_t a =
                static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(s);
            // b lies one ring below a: with 16 segments the stride is 17, so r = 1, s = 2 gives a
            // = 19 and b = 36.
            std::uint32_t b = a + stride;
            for (std::uint32_t i : {a, a + 1, b, a + 1, b + 1, b}) mesh->indices.push_back(i);
        }
    }
    return mesh;
}

SharedMesh Primitives::Box(const Vector3& size) {
    auto mesh = std::make_shared<Mesh>();
    Vector3 h = size * 0.5f;
    // Corners 0 to 3 go round the -z side and 4 to 7 round the +z side in the same order, so the
    // -z face must list its corners in reverse to face outwards.
    Vector3 c[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                    {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
    Quad(*mesh, c[4], c[5], c[6], c[7]);  // +z
    Quad(*mesh, c[1], c[0], c[3], c[2]);  // -z
    Quad(*mesh, c[5], c[1], c[2], c[6]);  // +x
    Quad(*mesh, c[0], c[4], c[7], c[3]);  // -x
    Quad(*mesh, c[7], c[6], c[2], c[3]);  // +y
    Quad(*mesh, c[0], c[1], c[5], c[4]);  // -y
    return mesh;
}

}  // namespace platform
