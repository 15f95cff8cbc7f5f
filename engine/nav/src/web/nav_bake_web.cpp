// The browser's bake: the same Recast pipeline and parameters as the desktop's (single tile,
// walkable flag on walkable polygons, bounding-volume tree), run by the page's navigation module.
#include "nav_internal.h"

#include <emscripten.h>

namespace engine::nav {

namespace {

// Parameters in the order the bridge reads them; see BakeParameters.
// Answer: the mesh's number (> 0) and out[0..2] = polygons, Recast ms, Detour ms; or a negative
// stage number of what failed (see kBakeErrors).
// clang-format off
EM_JS(int, NavBake, (const float* verts, int nverts, const int* tris, int ntris, const float* params,
                     double* out), {
    return Module.splashNav.bake(verts, nverts, tris, ntris, params, out);
});
// clang-format on

const char* const kBakeErrors[] = {
    "",
    "geometry too large for the cell size",
    "out of memory",
    "rasterisation failed",
    "compact heightfield failed",
    "region building failed",
    "contour building failed",
    "polygon mesh failed (too many vertices?)",
    "detail mesh failed",
    "nothing walkable",
    "navigation data failed",
    "navigation mesh failed",
    "query failed",
    "no navigation module on the page",
};

} // namespace

std::unique_ptr<NavMeshData> Bake(const std::vector<float>& vertices, const std::vector<int>& triangles,
                                  const NavMeshSettings& s, BakeReport& report, std::string& error) {
    const int nverts = int(vertices.size() / 3);
    const int ntris = int(triangles.size() / 3);
    report.triangles = size_t(ntris);
    if (ntris == 0) {
        error = "no geometry";
        return nullptr;
    }
    const BakeParameters p = DeriveBakeParameters(s);
    const float params[] = {p.cs,
                            p.ch,
                            p.walkableSlopeAngle,
                            float(p.walkableHeight),
                            float(p.walkableClimb),
                            float(p.walkableRadius),
                            float(p.maxEdgeLen),
                            p.maxSimplificationError,
                            float(p.minRegionArea),
                            float(p.mergeRegionArea),
                            float(p.maxVertsPerPoly),
                            p.detailSampleDist,
                            p.detailSampleMaxError,
                            s.agentHeight,
                            s.agentRadius,
                            s.maxClimb,
                            float(kMaxGridCells),
                            float(kQueryNodes),
                            float(kWalkableFlag)};
    double out[3] = {0.0, 0.0, 0.0};
    const int id = NavBake(vertices.data(), nverts, triangles.data(), ntris, params, out);
    if (id <= 0) {
        const int stage = -id;
        error = stage > 0 && stage < int(std::size(kBakeErrors)) ? kBakeErrors[stage] : "bake failed";
        return nullptr;
    }
    auto data = std::make_unique<NavMeshData>();
    data->mesh = new dtNavMesh(id);
    data->query = new dtNavMeshQuery(*data->mesh);
    data->filter.setIncludeFlags(kWalkableFlag);
    data->filter.setExcludeFlags(0);
    data->extents = s.queryExtents;
    report.polygons = int(out[0]);
    report.recastMs = out[1];
    report.detourMs = out[2];
    return data;
}

} // namespace engine::nav
