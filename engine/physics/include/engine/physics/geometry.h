// World-space triangles of colliders, for baking navigation meshes from the static geometry.
// Triangles face outward: (v1 - v0) x (v2 - v0) points out of the solid (up for a floor).
#pragma once

#include "engine/core/math.h"

#include <cstdint>
#include <vector>

namespace engine {
class Collider;
class Engine;
} // namespace engine

namespace engine::physics {

struct TriangleSoup {
    std::vector<Vec3> vertices;    // metres, world space
    std::vector<uint32_t> indices; // three per triangle

    size_t TriangleCount() const { return indices.size() / 3; }
    void Clear() {
        vertices.clear();
        indices.clear();
    }
};

/// Appends the collider's surface as it stands now: meshes as they are, boxes as 12 triangles,
/// spheres and capsules as coarse closed polyhedra around them.
void AppendWorldTriangles(const Collider& collider, TriangleSoup& out);

/// Appends every active, enabled, non-trigger collider with no rigid body in the loaded scenes
/// whose object's layer is in `layerMask` (bit per layer). Returns how many colliders it took.
size_t CollectStaticGeometry(const Engine& engine, uint32_t layerMask, TriangleSoup& out);

} // namespace engine::physics
