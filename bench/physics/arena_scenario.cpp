// The benchmark arena (see arena_scenario.h).
#include "arena_scenario.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

#include <cmath>
#include <numbers>
#include <string>

namespace bench {

namespace {
// Generates the island as a triangle mesh and sets it in an engine with a water box and a circle
// of capsule fighters. IslandMesh lays out a centre vertex, concentric rings and a lower base
// ring, then joins them by index. BuildArena moves those lists into a mesh collider and returns
// pointers to the objects it created.
constexpr int kWaterLayer = 4; // the game's layer indices
constexpr int kFightLayer = 8;
constexpr int kRings = 16;
// With 16 rings this gives 64 centre triangles, 15 * 64 * 2 = 1920 between rings and 128 in the
// skirt, 2112 in all.
constexpr int kSegments = 64;
constexpr float kCliffDepth = 3.0f;
} // namespace

void IslandMesh(std::vector<engine::Vec3>& vertices, std::vector<uint32_t>& indices) {
    vertices.clear();
    indices.clear();
    vertices.push_back({0, 0, 0});
    for (int i = 1; i <= kRings; ++i)
        for (int j = 0; j < kSegments; ++j) {
            const float r = kArenaRadius * float(i) / kRings;
            const float theta = 2.0f * std::numbers::pi_v<float> * float(j) / kSegments;
            // The second sine is zero at r = 0, so the surface meets the flat centre vertex
            // smoothly.
            const float bump = 0.12f * std::sin(3.0f * theta) * std::sin(r * 0.9f);
            vertices.push_back({r * std::cos(theta), bump, r * std::sin(theta)});
        }
    // Maps ring and segment to a vertex index; the segment wraps, so at(1, 64) is at(1, 0) = 1 and
    // the last slice closes on the first.
    const auto at = [](int ring, int segment) {
        return ring == 0 ? 0u : uint32_t(1 + (ring - 1) * kSegments + (segment % kSegments));
    };
    for (int j = 0; j < kSegments; ++j) {
        // The j + 1 corner comes before j so that the face points up; swapping them would turn it
        // downward.
        for (uint32_t k : {at(0, 0), at(1, j + 1), at(1, j)})
            indices.push_back(k);
        for (int i = 1; i < kRings; ++i) {
            const uint32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            for (uint32_t k : {a, c, b, a, d, c})
                indices.push_back(k);
        }
    }
    // Cliff skirt down to a narrower base.
    const uint32_t base = uint32_t(vertices.size());
    for (int j = 0; j < kSegments; ++j) {
        // Taken by value, because push_back may reallocate the vector and leave a reference
        // dangling.
        const engine::Vec3 top = vertices[at(kRings, j)];
        vertices.push_back({top.x * 0.8f, -kCliffDepth, top.z * 0.8f});
    }
    for (int j = 0; j < kSegments; ++j) {
        const uint32_t a = at(kRings, j), d = at(kRings, j + 1);
        const uint32_t b = base + uint32_t(j), c = base + uint32_t((j + 1) % kSegments);
        for (uint32_t k : {a, c, b, a, d, c})
            indices.push_back(k);
    }
}

Arena BuildArena(engine::Engine& engine, int fighters) {
    namespace ph = engine::physics;
    Arena arena;
    std::vector<engine::Vec3> vertices;
    std::vector<uint32_t> indices;
    IslandMesh(vertices, indices);
    arena.island = &engine.CreateObject("Island");
    arena.island->AddComponent<ph::MeshCollider>().SetMesh(std::move(vertices), std::move(indices));
    arena.water = &engine.CreateObject("Water");
    arena.water->SetLayer(kWaterLayer);
    arena.water->SetPosition({0, -2.5f - 0.5f, 0});
    arena.water->AddComponent<ph::BoxCollider>(engine::Vec3(80, 1, 80));
    for (int i = 0; i < fighters; ++i) {
        // Spaces the fighters evenly: five stand 72 degrees apart. With zero fighters the loop
        // body, and so the division, is never reached.
        const float a = 2.0f * std::numbers::pi_v<float> * float(i) / float(fighters);
        engine::SceneObject& f = engine.CreateObject("Fighter" + std::to_string(i));
        f.SetLayer(kFightLayer);
        f.SetPosition({5.0f * std::cos(a), 0.2f, 5.0f * std::sin(a)});
        f.AddComponent<ph::CapsuleCollider>(0.5f, 2.0f).SetCenter({0, 1, 0});
        auto& body = f.AddComponent<ph::RigidBody>(1.0f);
        // Keeps the capsules upright while leaving them free to turn about the vertical axis.
        body.SetConstraints(ph::kFreezeRotationX | ph::kFreezeRotationZ);
        body.SetDrag(0.5f);
        arena.fighters.push_back(&f);
    }
    return arena;
}

} // namespace bench
