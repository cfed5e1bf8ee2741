/*
 * Checks the two halves of visibility culling: a sphere that encloses a mesh, and a frustum that
 * tells whether a sphere may be seen. The sphere must never be too small, in mesh space or after a
 * world matrix, and the frustum may hide only what is wholly outside.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Frustum.hpp"
#include "platform/render/Primitives.hpp"

namespace {

using namespace platform;

TEST(BoundingSphere, HoldsEveryVertexAlsoUnderAWorldMatrix) {
    const SharedMesh mesh = Primitives::AnnularSector(1.0f, 2.5f, 40, -0.1f, 0.1f, 6);
    const BoundingSphere local = BoundingSphere::Of(*mesh);
    glm::mat4 world = glm::translate(glm::mat4(1), {3, -1, 2});
    world = glm::rotate(world, 0.7f, glm::normalize(glm::vec3(1, 2, 0)));
    // The uneven scale is applied to the vertices first. A radius that ignored the stretch of 3
    // along y could leave vertices outside the moved sphere.
    world = glm::scale(world, {1, 3, 0.5f});
    const BoundingSphere moved = local.Transformed(world);
    for (const Vector3& p : mesh->vertices) {
        EXPECT_LE(glm::distance(p, local.centre), local.radius * 1.0001f);
        EXPECT_LE(glm::distance(Vector3(world * glm::vec4(p, 1)), moved.centre),
                  moved.radius * 1.0001f);
    }
    // The sector spans 40 degrees, so a sphere round the box is far smaller than the ring.
    EXPECT_LT(local.radius, 2.0f);
    // A mesh without vertices gives a radius of 0.
    EXPECT_EQ(BoundingSphere::Of(Mesh{}).radius, 0);
}

// A camera at the origin looking down -z: 90 degrees across, square, from 1 to 100.
TEST(Frustum, HidesOnlySpheresWhollyOutsideASide) {
    const Frustum frustum(glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f));
    struct Case {
        const char* what;
        Vector3 centre;
        float radius;
        bool shown;
    };
    // At distance 10 the sides are at x, y = +-10.
    const Case cases[] = {
        {"in the middle", {0, 0, -10}, 1, true},
        {"straddling the left side", {-10.5f, 0, -10}, 1, true},
        {"just past the left side", {-12, 0, -10}, 1, false},
        {"just past the right side", {12, 0, -10}, 1, false},
        {"just past the top", {0, 12, -10}, 1, false},
        {"just past the bottom", {0, -12, -10}, 1, false},
        {"behind the eye", {0, 0, 5}, 1, false},
        {"round the eye", {0, 0, 0}, 1.5f, true},
        {"nearer than the near plane", {0, 0, -0.2f}, 0.5f, false},
        {"beyond the far plane", {0, 0, -102}, 1, false},
        {"straddling the far plane", {0, 0, -100.5f}, 1, true},
        {"large, its centre outside", {-30, 0, -10}, 25, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frustum.MayShow({c.centre, c.radius}), c.shown) << c.what;
    }
}

}  // namespace
