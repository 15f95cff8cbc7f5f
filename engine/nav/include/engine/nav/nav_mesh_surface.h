// Navigation surface component: bakes a navigation mesh at run time, in milliseconds, from the
// static colliders of chosen layers (or from triangles given to it) and answers path queries on it.
// The mesh is in world space as it was at the bake; moving the surface's object later does not
// move it. Agents (nav_agent.h) walk on the meshes of the enabled surfaces.
//
// Units: metres and degrees. Triangles face up when (v1 - v0) x (v2 - v0) points up.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <cstdint>
#include <memory>
#include <vector>

class dtNavMeshQuery;
class dtQueryFilter;

namespace engine::nav {

struct NavMeshData;

enum class PathStatus : uint8_t {
    None,     ///< no path
    Complete, ///< reaches the destination
    Partial,  ///< the destination cannot be reached: the path ends at the nearest reachable point
};

struct NavMeshSettings {
    float agentRadius = 0.5f;   ///< the mesh keeps this far from walls and drops
    float agentHeight = 2.0f;   ///< headroom an agent needs
    float maxClimb = 0.4f;      ///< highest step an agent walks up
    float maxSlope = 45.0f;     ///< degrees; steeper ground is not walkable
    float cellSize = 0.0f;      ///< voxel size across; 0 picks agentRadius / 2.5
    float cellHeight = 0.0f;    ///< voxel size up; 0 picks cellSize / 2
    float minRegionArea = 1.0f; ///< square metres; smaller separate patches are dropped
    /// Half size of the box searched around a point for the nearest place on the mesh.
    Vec3 queryExtents{2.0f, 4.0f, 2.0f};
};

/// Timings of the last bake, milliseconds.
struct BakeReport {
    double gatherMs = 0.0; ///< collecting the triangles
    double recastMs = 0.0; ///< voxelising to polygons
    double detourMs = 0.0; ///< building the queryable mesh
    double totalMs = 0.0;
    size_t triangles = 0; ///< input triangles
    int polygons = 0;     ///< polygons of the mesh
};

class NavMeshSurface : public Component {
public:
    NavMeshSurface();
    ~NavMeshSurface() override;

    const NavMeshSettings& Settings() const { return m_settings; }
    /// Takes effect at the next bake; non-positive or non-finite values are logged and ignored.
    void SetSettings(const NavMeshSettings& settings);
    /// Bit per layer: static colliders on these layers are baked (all layers by default; leave out
    /// the layer of a sea's slab, or the sea becomes walkable).
    uint32_t LayerMask() const { return m_layerMask; }
    void SetLayerMask(uint32_t mask) { m_layerMask = mask; }
    /// Bake these triangles (in this object's local space) instead of the colliders.
    /// False (and logged) for out-of-range indices or non-finite vertices.
    bool SetGeometry(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    void ClearGeometry();

    /// Bakes now. False, with a log line, when there is nothing walkable or the input is too
    /// large; the previous mesh is then kept.
    bool BuildNavMesh();
    bool HasNavMesh() const { return m_data != nullptr; }
    const BakeReport& LastBake() const { return m_report; }
    /// Increments with each successful bake (agents re-plan on a new mesh).
    uint32_t BuildSerial() const { return m_serial; }

    // --- queries -------------------------------------------------------------------------------
    /// Nearest point of the mesh within the query extents around `point`; false when none.
    bool SamplePosition(const Vec3& point, Vec3& onMesh) const;
    /// Path corners from `from` to `to` (both snapped to the mesh), the first being the start;
    /// PathStatus::None when either end is off the mesh.
    PathStatus FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;

    /// The Detour objects; null before the first bake.
    NavMeshData* Data() const { return m_data.get(); }
    /// Detour's query object and filter of the mesh, for benchmarks and diagnostics only.
    dtNavMeshQuery* DetourQuery() const;
    const dtQueryFilter* DetourFilter() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    NavMeshSettings m_settings;
    uint32_t m_layerMask = 0xffffffffu;
    std::vector<Vec3> m_vertices;
    std::vector<uint32_t> m_indices;
    std::unique_ptr<NavMeshData> m_data;
    BakeReport m_report;
    uint32_t m_serial = 0;
};

} // namespace engine::nav
