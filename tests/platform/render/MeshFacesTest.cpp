/*
 * Checks that HasFlatFaces says yes only when the three corners of each drawn triangle share a
 * normal, using ready-made shapes and small variants of one triangle.
 */
#include <gtest/gtest.h>

#include "platform/render/MeshFaces.hpp"
#include "platform/render/Primitives.hpp"

namespace {

using namespace platform;

// A renderer that lights such meshes once a face draws smooth ones with facets.
TEST(MeshFaces, FlatOnlyWhenEveryTriangleHasOneNormal) {
    // The third corner's normal points along y while the other two point along z.
    Mesh bent{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, 1}, {0, 1, 0}}, {0, 1, 2}};
    Mesh bentPastTheEnd = bent;
    // Index 7 is past the three vertices, so this triangle counts as not drawn and its differing
    // normals cannot matter.
    bentPastTheEnd.indices = {0, 1, 7};
    Mesh withoutNormals = bent;
    withoutNormals.normals.clear();
    struct Case {
        const char* what;
        SharedMesh mesh;
        bool flat;
    };
    const Case cases[] = {
        {"ring piece", Primitives::AnnularSector(0.3f, 1.2f, 40, -0.1f, 0.1f, 6), true},
        {"box", Primitives::Box({1, 2, 3}), true},
        {"cylinder", Primitives::Cylinder(0.5f, 2, 12), true},
        {"sphere", Primitives::Sphere(1, 6, 8), false},
        {"a corner with its own normal", std::make_shared<Mesh>(bent), false},
        {"that triangle not drawn", std::make_shared<Mesh>(bentPastTheEnd), true},
        {"no normals: all up", std::make_shared<Mesh>(withoutNormals), true},
    };
    for (const Case& c : cases) EXPECT_EQ(HasFlatFaces(*c.mesh), c.flat) << c.what;
}

}  // namespace
