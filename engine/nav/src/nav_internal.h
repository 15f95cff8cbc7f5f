// Internal state of the navigation module: the Detour objects of a baked mesh, the bake entry
// point and an agent's path corridor. Not a public header.
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/nav/nav_mesh_surface.h"

#ifdef __EMSCRIPTEN__
#include "web/detour_web.h"
#else
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>
#endif

#include <memory>
#include <string>
#include <vector>

namespace engine::nav {

/// Polygons a path may cross, and corners read ahead, at most.
inline constexpr int kMaxPathPolys = 256;
inline constexpr int kMaxCorners = 32;
/// Search nodes of a mesh's query object.
inline constexpr int kQueryNodes = 2048;
/// Flag of walkable polygons (the query filter includes only these).
inline constexpr unsigned short kWalkableFlag = 1;

struct NavMeshData {
    NavMeshData() = default;
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;
    ~NavMeshData() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    Vec3 extents{2.0f, 4.0f, 2.0f};

    /// Nearest polygon to `p` within the extents and the nearest point on it; 0 when none. The
    /// reference is checked even when Detour reports success.
    dtPolyRef Nearest(const Vec3& p, Vec3& onMesh) const {
        dtPolyRef ref = 0;
        float nearest[3] = {p.x, p.y, p.z};
        const dtStatus status = query->findNearestPoly(&p.x, &extents.x, &filter, &ref, nearest);
        if (dtStatusFailed(status) || ref == 0)
            return 0;
        onMesh = Vec3(nearest[0], nearest[1], nearest[2]);
        return ref;
    }
};

/// Recast's voxel and region parameters of a bake, derived from the surface's settings (cells,
/// in voxels where Recast counts voxels).
struct BakeParameters {
    float cs = 0.0f, ch = 0.0f; // cell size across and up, metres
    float walkableSlopeAngle = 0.0f;
    int walkableHeight = 0, walkableClimb = 0, walkableRadius = 0;
    int maxEdgeLen = 0;
    float maxSimplificationError = 0.0f;
    int minRegionArea = 0, mergeRegionArea = 0;
    int maxVertsPerPoly = 0;
    float detailSampleDist = 0.0f, detailSampleMaxError = 0.0f;
};
BakeParameters DeriveBakeParameters(const NavMeshSettings& settings);

/// Largest voxel grid baked (cells across x times z); larger input is refused.
inline constexpr long long kMaxGridCells = 4096LL * 4096LL;

/// Bakes triangles (world space; xyz per vertex, three indices per triangle) into a mesh.
/// Null, with `error` set, when nothing walkable results or the input is too large.
std::unique_ptr<NavMeshData> Bake(const std::vector<float>& vertices, const std::vector<int>& triangles,
                                  const NavMeshSettings& settings, BakeReport& report, std::string& error);

struct AgentState {
    dtPathCorridor corridor;
    Ref<NavMeshSurface> surface; // the surface the path is on
    uint32_t serial = 0;         // its bake the path was planned on
    bool hasPath = false;
    PathStatus status = PathStatus::None;
    Vec3 position{0.0f};  // where the agent is
    Vec3 target{0.0f};    // end of the path: the target snapped to the mesh, or the nearest reachable point
    Vec3 requested{0.0f}; // the target as asked, for re-planning
    uint64_t writtenVersion = 0; // object transform version after the agent moved it
    // Read-ahead cache, refreshed when the position or the path changed.
    mutable bool cacheValid = false;
    mutable std::vector<Vec3> corners;
    mutable float remaining = 0.0f;
};

inline Vec3 ToVec(const float* p) {
    return Vec3(p[0], p[1], p[2]);
}

} // namespace engine::nav
