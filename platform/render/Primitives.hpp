#pragma once

#include "platform/render/Mesh.hpp"

namespace platform {

// Meshes of simple solids, centred on their origin, with flat normals per face so that edges
// read clearly under simple lighting.
struct Primitives {
    // A slab of a ring around the y axis between two radii, from angle 0 (the +x axis) to
    // sweepDegrees counter-clockwise seen from above, spanning y in [yBottom, yTop].
    static SharedMesh AnnularSector(float innerRadius, float outerRadius, float sweepDegrees,
                                    float yBottom, float yTop, int segments);
    // A cylinder around the y axis, radius r, y in [-h/2, h/2].
    static SharedMesh Cylinder(float radius, float height, int segments);
    static SharedMesh Sphere(float radius, int rings, int segments);
    static SharedMesh Box(const Vector3& size);
};

}  // namespace platform
