// The benchmark arena shared by the physics and navigation benchmarks: a floating island of about
// 2,000 triangles (a gently rolling disc with a cliff skirt) over a water box, and five capsule
// fighters driven toward moving targets so that they bump each other.
#pragma once

#include "engine/core/math.h"

#include <cstdint>
#include <vector>

namespace engine {
class Engine;
class SceneObject;
} // namespace engine

namespace bench {

inline constexpr float kArenaRadius = 11.0f;

/// Island triangles (island-local, y up, faces outward).
void IslandMesh(std::vector<engine::Vec3>& vertices, std::vector<uint32_t>& indices);

struct Arena {
    engine::SceneObject* island = nullptr;
    engine::SceneObject* water = nullptr;
    std::vector<engine::SceneObject*> fighters;
};

/// Builds the island (MeshCollider) and the water (box on the layer "Water"); with `fighters` > 0
/// also that many capsule fighters on the layer "Fight" on a circle of 5 m.
Arena BuildArena(engine::Engine& engine, int fighters);

} // namespace bench
