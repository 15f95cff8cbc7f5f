// Box-and-rim floor of the island.
#include "match/island_floor.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace content::match {

namespace {

namespace physics = engine::physics;
using engine::Vec3;

constexpr float kBoxDepth = 1.0f; // metres below the surface
// A steep skirt falls away from the outline, so a fighter that slides just past the rim slips down
// and off instead of hanging on the sheet's bare edge below the surface (metres).
constexpr float kSkirtOut = 0.5f;
constexpr float kSkirtDrop = 0.6f;
// Past the level rim there is no grip: a fighter over the edge, still driving back toward the
// middle, could otherwise hang there for ever on friction alone (degrees from level).
constexpr float kRimSlipAngle = 2.0f;

/// Distance from the origin to the segment a-b, across the ground.
float DistanceToSegment(const Vec3& a, const Vec3& b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float len2 = dx * dx + dz * dz;
    float t = len2 > 0.0f ? -(a.x * dx + a.z * dz) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float x = a.x + dx * t, z = a.z + dz * t;
    return std::sqrt(x * x + z * z);
}

/// Appends triangle a-b-c facing up (+Y).
void AddUp(const std::vector<Vec3>& v, std::vector<uint32_t>& idx, uint32_t a, uint32_t b, uint32_t c) {
    const Vec3 n = glm::cross(v[b] - v[a], v[c] - v[a]);
    if (n.y >= 0.0f)
        idx.insert(idx.end(), {a, b, c});
    else
        idx.insert(idx.end(), {a, c, b});
}

} // namespace

bool UseBoxAndRimFloor(engine::SceneObject& island) {
    auto* fan = island.GetComponent<physics::MeshCollider>();
    if (!fan || fan->Vertices().size() < 9)
        return false;
    const std::vector<Vec3>& src = fan->Vertices();
    const Vec3 centre = src[0];
    std::vector<Vec3> outline;
    for (size_t i = 1; i < src.size(); ++i)
        outline.push_back(src[i] - centre);
    const size_t n = outline.size();

    // The largest square about the centre whose corners stay inside the outline.
    float inner = INFINITY;
    for (size_t i = 0; i < n; ++i)
        inner = std::min(inner, DistanceToSegment(outline[i], outline[(i + 1) % n]));
    const float half = inner / std::sqrt(2.0f) * 0.98f;

    // Rim: the outline, a ring halfway in with every second outline point, and an inner ring with
    // every fourth, inside the box's square so no gap is left between box and rim.
    const size_t mid = n / 2, in = n / 4;
    if (mid * 2 != n || in * 4 != n)
        return false;
    const float innerRadius = half * 0.97f;
    auto toward = [&](size_t i, float t) {
        const Vec3 o = outline[i];
        const float r = std::sqrt(o.x * o.x + o.z * o.z);
        const Vec3 c = r > 0.0f ? o * (innerRadius / r) : o;
        return o + (c - o) * t + centre;
    };
    std::vector<Vec3> v;
    for (size_t i = 0; i < n; ++i)
        v.push_back(outline[i] + centre);
    for (size_t j = 0; j < mid; ++j)
        v.push_back(toward(2 * j, 0.5f));
    for (size_t k = 0; k < in; ++k)
        v.push_back(toward(4 * k, 1.0f));
    for (size_t i = 0; i < n; ++i) {
        const Vec3 o = outline[i];
        const float r = std::sqrt(o.x * o.x + o.z * o.z);
        const Vec3 out = r > 0.0f ? o * ((r + kSkirtOut) / r) : o;
        v.push_back(out + centre + Vec3(0.0f, -kSkirtDrop, 0.0f));
    }
    const auto O = [&](size_t i) { return static_cast<uint32_t>(i % n); };
    const auto M = [&](size_t j) { return static_cast<uint32_t>(n + j % mid); };
    const auto I = [&](size_t k) { return static_cast<uint32_t>(n + mid + k % in); };
    const auto S = [&](size_t i) { return static_cast<uint32_t>(n + mid + in + i % n); };
    std::vector<uint32_t> idx;
    for (size_t i = 0; i < n; ++i) {
        AddUp(v, idx, O(i), S(i), S(i + 1));
        AddUp(v, idx, O(i), S(i + 1), O(i + 1));
    }
    for (size_t j = 0; j < mid; ++j) {
        AddUp(v, idx, M(j), O(2 * j), O(2 * j + 1));
        AddUp(v, idx, M(j), O(2 * j + 1), M(j + 1));
        AddUp(v, idx, M(j + 1), O(2 * j + 1), O(2 * j + 2));
    }
    for (size_t k = 0; k < in; ++k) {
        AddUp(v, idx, I(k), M(2 * k), M(2 * k + 1));
        AddUp(v, idx, I(k), M(2 * k + 1), I(k + 1));
        AddUp(v, idx, I(k + 1), M(2 * k + 1), M(2 * k + 2));
    }

    engine::SceneObject& floor = island.GetEngine().CreateObject("IslandFloor", &island);
    floor.SetLayer(island.Layer());
    floor.SetLocalPosition(Vec3(0.0f));
    auto& rim = floor.AddComponent<physics::MeshCollider>();
    if (!rim.SetMesh(std::move(v), std::move(idx))) {
        island.GetEngine().DestroyImmediate(floor);
        return false;
    }
    rim.SetSlipAngle(kRimSlipAngle);
    auto& box = floor.AddComponent<physics::BoxCollider>(Vec3(2.0f * half, kBoxDepth, 2.0f * half));
    box.SetCenter(centre + Vec3(0.0f, -kBoxDepth * 0.5f, 0.0f));
    fan->SetEnabled(false);
    return true;
}

} // namespace content::match
