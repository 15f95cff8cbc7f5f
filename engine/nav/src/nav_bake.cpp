// The bake: Recast voxelises the triangles into a single-tile polygon mesh with height detail,
// Detour turns it into a queryable navigation mesh. Recast's logging and timers are off.
#include "nav_internal.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <chrono>
#include <cmath>

namespace engine::nav {

namespace {

// Recast objects must go back through Recast's own free functions. One overload per type lets a
// single deleter serve them all, and each early return in Bake then releases what was built so
// far.
struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <typename T> using RecastPtr = std::unique_ptr<T, RecastDeleter>;

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// Runs the Recast stages in order, each feeding the next, then hands the polygons to Detour. A
// failing stage sets `error` and returns null. `report` is filled in along the way, so after a
// failure only the fields reached have new values; the gathering and total times are not set here.
std::unique_ptr<NavMeshData> Bake(const std::vector<float>& vertices, const std::vector<int>& triangles,
                                  const NavMeshSettings& s, BakeReport& report, std::string& error) {
    const auto start = std::chrono::steady_clock::now();
    const int nverts = int(vertices.size() / 3);
    const int ntris = int(triangles.size() / 3);
    report.triangles = size_t(ntris);
    if (ntris == 0) {
        error = "no geometry";
        return nullptr;
    }

    const BakeParameters p = DeriveBakeParameters(s);
    rcConfig cfg{};
    cfg.cs = p.cs;
    cfg.ch = p.ch;
    cfg.walkableSlopeAngle = p.walkableSlopeAngle;
    cfg.walkableHeight = p.walkableHeight;
    cfg.walkableClimb = p.walkableClimb;
    cfg.walkableRadius = p.walkableRadius;
    cfg.maxEdgeLen = p.maxEdgeLen;
    cfg.maxSimplificationError = p.maxSimplificationError;
    cfg.minRegionArea = p.minRegionArea;
    cfg.mergeRegionArea = p.mergeRegionArea;
    cfg.maxVertsPerPoly = p.maxVertsPerPoly;
    cfg.detailSampleDist = p.detailSampleDist;
    cfg.detailSampleMaxError = p.detailSampleMaxError;
    rcCalcBounds(vertices.data(), nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // The product is taken in 64 bits because two large int sizes could overflow. With the default
    // 0.2 m cells, ground of 100 m by 100 m makes 500 x 500 = 250,000 cells; the limit of 4096 x
    // 4096 is reached at about 819 m square.
    if (cfg.width <= 0 || cfg.height <= 0 || (long long)cfg.width * cfg.height > kMaxGridCells) {
        error = "geometry too large for the cell size";
        return nullptr;
    }

    rcContext ctx(false);
    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "out of memory";
        return nullptr;
    }
    // Zero is Recast's unwalkable area. The marking call only changes triangles flat enough to
    // walk on, so the rest must start at zero; they are still rasterised and act as obstacles.
    std::vector<unsigned char> areas(size_t(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, vertices.data(), nverts, triangles.data(), ntris,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, vertices.data(), nverts, triangles.data(), areas.data(), ntris, *solid,
                              cfg.walkableClimb)) {
        error = "rasterisation failed";
        return nullptr;
    }
    // The order matters: this filter makes low obstacles such as kerbs walkable when they are
    // within climbing height of walkable ground, and would undo the ledge filter if run after it.
    // The other two then take away spans beside drops and those without headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        error = "compact heightfield failed";
        return nullptr;
    }
    // The compact heightfield holds all that later stages need, so the voxel spans are freed early
    // to keep peak memory down.
    solid.reset();
    // Erosion comes first so that regions form only where the agent's centre may stand. The
    // default radius of 0.5 m at 0.2 m cells rounds up to 3 cells, or 0.6 m. Regions are grown
    // from the distance field; the border size is 0 because there is a single tile.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "region building failed";
        return nullptr;
    }
    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        error = "contour building failed";
        return nullptr;
    }
    RecastPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) {
        error = "polygon mesh failed (too many vertices?)";
        return nullptr;
    }
    RecastPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        error = "detail mesh failed";
        return nullptr;
    }
    if (pmesh->npolys == 0) {
        error = "nothing walkable";
        return nullptr;
    }
    // Recast leaves the polygon flags at zero. Without this step the query filter, which includes
    // only `kWalkableFlag`, would match no polygon.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
    report.recastMs = MsSince(start);

    const auto detourStart = std::chrono::steady_clock::now();
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes these three in metres, so they come from the settings and not from `cfg`, which
    // counts voxels.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* navData = nullptr;
    int navDataSize = 0;
    if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) {
        error = "navigation data failed";
        return nullptr;
    }
    auto data = std::make_unique<NavMeshData>();
    data->mesh = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh owns `navData` once init succeeds and frees it when
    // NavMeshData is destroyed. That is why the query failure below returns without freeing it.
    if (!data->mesh || dtStatusFailed(data->mesh->init(navData, navDataSize, DT_TILE_FREE_DATA))) {
        dtFree(navData); // not taken over by a mesh that failed to add it
        error = "navigation mesh failed";
        return nullptr;
    }
    data->query = dtAllocNavMeshQuery();
    if (!data->query || dtStatusFailed(data->query->init(data->mesh, kQueryNodes))) {
        error = "query failed";
        return nullptr;
    }
    data->filter.setIncludeFlags(kWalkableFlag);
    data->filter.setExcludeFlags(0);
    // Copied at the bake, so a later change of the surface's extents affects searches only after
    // the next one.
    data->extents = s.queryExtents;
    report.polygons = pmesh->npolys;
    report.detourMs = MsSince(detourStart);
    return data;
}

} // namespace engine::nav
