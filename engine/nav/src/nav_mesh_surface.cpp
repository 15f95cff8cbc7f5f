// NavMeshSurface: gathers the geometry, bakes it, and answers nearest-point and path queries.
#include "engine/nav/nav_mesh_surface.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/geometry.h"
#include "nav_internal.h"

#include <chrono>
#include <cmath>

namespace engine::nav {

namespace {
// Turns triangles into a navigation mesh and answers position and path queries on it. BuildNavMesh
// takes the triangles given to SetGeometry or, when there are none, the static colliders, and
// passes them with m_settings to Bake. The result in m_data serves SamplePosition, FindPath and
// the Detour accessors, which report no result while it is null. New settings or geometry
// therefore change nothing until the next successful build. Enabling and disabling only enters the
// surface in NavSystem or takes it out.
bool Positive(float v) {
    return std::isfinite(v) && v > 0.0f;
}
} // namespace

NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

// All or nothing: one bad value leaves the whole of m_settings as it was. Zero is accepted for
// climb, cell size, cell height and region area, but not for radius, height or query extents. The
// slope must lie strictly between 0 and 90 degrees, so 90 itself is refused. The finite checks are
// needed because infinity would pass the plain comparisons.
void NavMeshSurface::SetSettings(const NavMeshSettings& s) {
    const bool ok = Positive(s.agentRadius) && Positive(s.agentHeight) && std::isfinite(s.maxClimb) &&
                    s.maxClimb >= 0.0f && std::isfinite(s.maxSlope) && s.maxSlope > 0.0f &&
                    s.maxSlope < 90.0f && std::isfinite(s.cellSize) && s.cellSize >= 0.0f &&
                    std::isfinite(s.cellHeight) && s.cellHeight >= 0.0f && std::isfinite(s.minRegionArea) &&
                    s.minRegionArea >= 0.0f && IsFinite(s.queryExtents) && s.queryExtents.x > 0.0f &&
                    s.queryExtents.y > 0.0f && s.queryExtents.z > 0.0f;
    if (!ok) {
        LogError(Str(Describe(), ": navigation settings out of range; ignored"));
        return;
    }
    m_settings = s;
}

// Checks everything before moving anything, so a refusal keeps the old geometry. With 4 vertices,
// index 3 is the last valid one, and 7 indices fail because they do not divide into triangles.
// Empty lists are accepted and make the next build use static colliders. Vertices are in the
// object's local space, since BuildNavMesh applies LocalToWorld.
bool NavMeshSurface::SetGeometry(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    bool ok = indices.size() % 3 == 0;
    for (const Vec3& v : vertices)
        ok = ok && IsFinite(v);
    for (uint32_t i : indices)
        ok = ok && i < vertices.size();
    if (!ok) {
        LogError(Str(Describe(), ": navigation geometry rejected (bad index or vertex)"));
        return false;
    }
    m_vertices = std::move(vertices);
    m_indices = std::move(indices);
    return true;
}

// A mesh already built stays in use; only the next build is affected, and it gathers static
// colliders instead.
void NavMeshSurface::ClearGeometry() {
    m_vertices.clear();
    m_indices.clear();
}

bool NavMeshSurface::BuildNavMesh() {
    const auto start = std::chrono::steady_clock::now();
    physics::TriangleSoup soup;
    if (!m_indices.empty()) {
        const Mat4 toWorld = Object().LocalToWorld();
        soup.vertices.reserve(m_vertices.size());
        // The w of 1 makes the object's translation apply as well as its rotation and scale.
        for (const Vec3& v : m_vertices)
            soup.vertices.push_back(Vec3(toWorld * Vec4(v, 1.0f)));
        soup.indices = m_indices;
    } else {
        // The layer mask matters only on this branch; triangles set by hand are not filtered.
        // Collected triangles are already in world space, so no transform follows.
        physics::CollectStaticGeometry(GetEngine(), m_layerMask, soup);
    }
    std::vector<float> vertices;
    vertices.reserve(soup.vertices.size() * 3);
    // Bake takes a flat x, y, z list, so vertex i starts at float i * 3 and the indices stay valid
    // unchanged.
    for (const Vec3& v : soup.vertices) {
        vertices.push_back(v.x);
        vertices.push_back(v.y);
        vertices.push_back(v.z);
    }
    std::vector<int> triangles(soup.indices.begin(), soup.indices.end());
    BakeReport report;
    report.gatherMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::string error;
    std::unique_ptr<NavMeshData> data = Bake(vertices, triangles, m_settings, report, error);
    // Measured from the same start as gatherMs, so the total includes the gathering time.
    report.totalMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Stored before the failure check, so after a failed build the report describes that attempt
    // while m_data still holds the last good mesh.
    m_report = report;
    if (!data) {
        LogError(
            Str(Describe(), ": navigation mesh not built (", error, ", ", report.triangles, " triangles)"));
        return false;
    }
    // The old mesh is replaced only here, after the bake succeeded. The serial rises with it, so a
    // changed serial means a new mesh and a failed build leaves both alone.
    m_data = std::move(data);
    ++m_serial;
    LogDebug(Str(Describe(), ": navigation mesh of ", report.polygons, " polygons from ", report.triangles,
                 " triangles in ", report.totalMs, " ms"));
    return true;
}

bool NavMeshSurface::SamplePosition(const Vec3& point, Vec3& onMesh) const {
    if (!m_data || !IsFinite(point))
        return false;
    return m_data->Nearest(point, onMesh) != 0;
}

// Corners are cleared first, so a result of None comes with an empty list. Both ends are snapped
// to the mesh, and the corners run between the snapped points rather than from and to themselves.
PathStatus NavMeshSurface::FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const {
    corners.clear();
    if (!m_data || !IsFinite(from) || !IsFinite(to))
        return PathStatus::None;
    const NavMeshData& d = *m_data;
    Vec3 start, end;
    const dtPolyRef startRef = d.Nearest(from, start);
    const dtPolyRef endRef = d.Nearest(to, end);
    if (!startRef || !endRef)
        return PathStatus::None;
    dtPolyRef path[kMaxPathPolys];
    int count = 0;
    const dtStatus status =
        d.query->findPath(startRef, endRef, &start.x, &end.x, &d.filter, path, &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0)
        return PathStatus::None;
    // The search may succeed with a path that stops at another polygon than the one asked for, for
    // example when the target is on a separate island. Comparing the last polygon with endRef
    // detects this without relying on status detail bits.
    const bool partial = path[count - 1] != endRef;
    if (partial) {
        // Pulls the end back to the closest point on the last polygon reached, because the
        // straight path must end inside the corridor it is given.
        Vec3 reachable = end;
        d.query->closestPointOnPoly(path[count - 1], &end.x, &reachable.x, nullptr);
        end = reachable;
    }
    float straight[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef refs[kMaxCorners];
    int n = 0;
    d.query->findStraightPath(&start.x, &end.x, path, count, straight, flags, refs, &n, kMaxCorners);
    corners.reserve(size_t(n));
    // Corner i occupies floats i * 3 to i * 3 + 2, so corner 2 starts at float 6.
    for (int i = 0; i < n; ++i)
        corners.push_back(ToVec(straight + i * 3));
    return partial ? PathStatus::Partial : PathStatus::Complete;
}

// Belongs to the current mesh, so callers should ask again after a rebuild; null before the first
// successful one.
dtNavMeshQuery* NavMeshSurface::DetourQuery() const {
    return m_data ? m_data->query : nullptr;
}

const dtQueryFilter* NavMeshSurface::DetourFilter() const {
    return m_data ? &m_data->filter : nullptr;
}

void NavMeshSurface::OnEnable() {
    NavSystem::Of(GetEngine()).Add(*this);
}

// The registry holds a plain pointer to this surface, so it must be taken out here. The baked mesh
// is kept and direct queries still work.
void NavMeshSurface::OnDisable() {
    NavSystem::Of(GetEngine()).Remove(*this);
}

} // namespace engine::nav
