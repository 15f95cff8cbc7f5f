// Colliders of an arena: the island's play surface as a static triangle mesh (its outline as a
// fan, so the edge is exactly where the fighters fall off) and the water's kill volume, a wide
// slab whose top is the water surface.
#include "arenas/arena_scene.h"
#include "arenas/island.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"

#include <cmath>
#include <vector>

namespace content::arenas {

namespace {
constexpr int kColliderSegments = 72;
constexpr float kPi = 3.14159265358979f;
} // namespace

void AddIslandCollider(engine::SceneObject& island, const ArenaInfo& info) {
    std::vector<engine::Vec3> vertices;
    std::vector<uint32_t> indices;
    vertices.emplace_back(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < kColliderSegments; ++i) {
        float a = float(i) / kColliderSegments * 2.0f * kPi;
        float r = OutlineRadius(info, a);
        vertices.emplace_back(std::cos(a) * r, 0.0f, std::sin(a) * r);
    }
    // Same winding as the visible surface: the face points up.
    for (uint32_t i = 0; i < uint32_t(kColliderSegments); ++i)
        indices.insert(indices.end(), {0u, 1u + (i + 1) % uint32_t(kColliderSegments), 1u + i});
    island.AddComponent<engine::physics::MeshCollider>().SetMesh(std::move(vertices), std::move(indices));
}

void AddWaterCollider(engine::SceneObject& water, const ArenaInfo&) {
    auto& slab = water.AddComponent<engine::physics::BoxCollider>(engine::Vec3(400.0f, 2.0f, 400.0f));
    slab.SetCenter(engine::Vec3(0.0f, -1.0f, 0.0f));
}

} // namespace content::arenas
