// The browser build's navigation queries, answered by the page's navigation module
// (Module.splashNav, engine/nav/web/nav_bridge.js), and the path corridor kept on top of them.
// Vectors cross as pointers into this program's memory; the bridge copies them.
#include "detour_web.h"

#include <algorithm>
#include <emscripten.h>

namespace {

// clang-format off
EM_JS(int, NavNearest, (int mesh, const float* p, const float* ext, float* out), {
    return Module.splashNav.nearest(mesh, p, ext, out);
});
// WebAssembly hands 32-bit integers to JavaScript as signed numbers, so a reference with its top
// bit set would arrive negative. The shift by zero restores it: 0x80000001 arrives as -2147483647
// and becomes 2147483649.
EM_JS(int, NavFindPath, (int mesh, unsigned startRef, unsigned endRef, const float* s, const float* e,
                         dtPolyRef* path, int maxPath), {
    return Module.splashNav.findPath(mesh, startRef >>> 0, endRef >>> 0, s, e, path, maxPath);
});
EM_JS(int, NavClosestOnPoly, (int mesh, unsigned ref, const float* p, float* out), {
    return Module.splashNav.closestOnPoly(mesh, ref >>> 0, p, out);
});
EM_JS(int, NavStraightPath, (int mesh, const float* s, const float* e, const dtPolyRef* path, int count,
                             float* verts, unsigned char* flags, dtPolyRef* refs, int max), {
    return Module.splashNav.straightPath(mesh, s, e, path, count, verts, flags, refs, max);
});
EM_JS(int, NavMoveAlongSurface, (int mesh, unsigned startRef, const float* s, const float* e, float* out,
                                 dtPolyRef* visited, int maxVisited), {
    return Module.splashNav.moveAlongSurface(mesh, startRef >>> 0, s, e, out, visited, maxVisited);
});
EM_JS(int, NavPolyHeight, (int mesh, unsigned ref, const float* p, float* out), {
    return Module.splashNav.polyHeight(mesh, ref >>> 0, p, out);
});
EM_JS(void, NavFree, (int mesh), {
    Module.splashNav.free(mesh);
});
// clang-format on

/// Corners closer than this to the position (metres, across the ground) are passed already.
constexpr float kMinCornerDistance = 0.01f;
/// Polygons a move along the surface may cross in one step.
constexpr int kMaxVisited = 16;

// Yields only plain success or failure, without Detour's detail bits such as partial result.
// Callers must look at the path's last polygon to tell a partial path.
dtStatus Status(bool ok) {
    return ok ? DT_SUCCESS : DT_FAILURE;
}

// Height (index 1) is left out, so points directly above one another are at distance 0. The square
// saves a root; compare it with squared limits.
float Distance2dSquared(const float* a, const float* b) {
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    return dx * dx + dz * dz;
}

} // namespace

dtStatus dtNavMeshQuery::findNearestPoly(const float* center, const float* halfExtents, const dtQueryFilter*,
                                         dtPolyRef* nearestRef, float* nearestPt) const {
    *nearestRef = dtPolyRef(NavNearest(m_mesh, center, halfExtents, nearestPt));
    return DT_SUCCESS; // like Detour: no polygon in range is a success with reference 0
}

dtStatus dtNavMeshQuery::findPath(dtPolyRef startRef, dtPolyRef endRef, const float* startPos,
                                  const float* endPos, const dtQueryFilter*, dtPolyRef* path, int* pathCount,
                                  int maxPath) const {
    // A negative answer means failure and becomes a count of 0. An answer of 0 is a success with
    // an empty path, so callers must check the count as well as the status.
    const int n = NavFindPath(m_mesh, startRef, endRef, startPos, endPos, path, maxPath);
    *pathCount = std::max(0, n);
    return Status(n >= 0);
}

dtStatus dtNavMeshQuery::closestPointOnPoly(dtPolyRef ref, const float* pos, float* closest,
                                            bool* posOverPoly) const {
    if (posOverPoly)
        *posOverPoly = false;
    // Here a nonzero answer means success, unlike the calls that return a count, where a negative
    // one means failure.
    return Status(NavClosestOnPoly(m_mesh, ref, pos, closest) != 0);
}

// The straightPath buffer needs three floats for each of maxStraightPath corners, while flags and
// references need one entry each. The final options argument is ignored.
dtStatus dtNavMeshQuery::findStraightPath(const float* startPos, const float* endPos, const dtPolyRef* path,
                                          int pathSize, float* straightPath, unsigned char* straightPathFlags,
                                          dtPolyRef* straightPathRefs, int* straightPathCount,
                                          int maxStraightPath, int) const {
    const int n = NavStraightPath(m_mesh, startPos, endPos, path, pathSize, straightPath, straightPathFlags,
                                  straightPathRefs, maxStraightPath);
    *straightPathCount = std::max(0, n);
    return Status(n >= 0);
}

dtStatus dtNavMeshQuery::moveAlongSurface(dtPolyRef startRef, const float* startPos, const float* endPos,
                                          const dtQueryFilter*, float* resultPos, dtPolyRef* visited,
                                          int* visitedCount, int maxVisitedSize) const {
    const int n = NavMoveAlongSurface(m_mesh, startRef, startPos, endPos, resultPos, visited, maxVisitedSize);
    *visitedCount = std::max(0, n);
    return Status(n >= 0);
}

dtStatus dtNavMeshQuery::getPolyHeight(dtPolyRef ref, const float* pos, float* height) const {
    return Status(NavPolyHeight(m_mesh, ref, pos, height) != 0);
}

// Must come before setCorridor, which cuts its path to m_maxPath; at the initial 0 nothing would
// be kept.
bool dtPathCorridor::init(int maxPath) {
    m_maxPath = maxPath;
    m_path.reserve(size_t(maxPath));
    return true;
}

// Leaves a corridor of one polygon with position and target together, so there is nowhere to go
// until setCorridor is called.
void dtPathCorridor::reset(dtPolyRef ref, const float* pos) {
    m_path.assign(1, ref);
    std::copy_n(pos, 3, m_pos);
    std::copy_n(pos, 3, m_target);
}

// A path that is too long loses its far end: with m_maxPath 4 and six polygons, the first four
// stay. The position is not touched, so polys[0] should be the polygon under it, because
// movePosition starts its move from there.
void dtPathCorridor::setCorridor(const float* target, const dtPolyRef* polys, int npath) {
    std::copy_n(target, 3, m_target);
    m_path.assign(polys, polys + std::min(npath, m_maxPath));
}

int dtPathCorridor::findCorners(float* cornerVerts, unsigned char* cornerFlags, dtPolyRef* cornerPolys,
                                int maxCorners, dtNavMeshQuery* navquery, const dtQueryFilter*) {
    int n = 0;
    navquery->findStraightPath(m_pos, m_target, m_path.data(), int(m_path.size()), cornerVerts, cornerFlags,
                               cornerPolys, &n, maxCorners);
    // Leave out the corners reached already.
    int skip = 0;
    // A corner 0.005 m away has a squared distance of 0.000025, within the limit of 0.0001, and is
    // skipped; one 0.02 m away gives 0.0004 and stays. An off-mesh corner stops the skipping
    // however near it is, so the caller still gets to see it.
    while (skip < n && !(cornerFlags[skip] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) &&
           Distance2dSquared(cornerVerts + skip * 3, m_pos) <= kMinCornerDistance * kMinCornerDistance)
        ++skip;
    if (skip > 0) {
        // The three arrays move together so that entry i still describes one corner. With n 3 and
        // skip 1, corners 1 and 2 become 0 and 1. Copying forward is correct for this overlap
        // because the destination lies before the source.
        std::copy(cornerVerts + skip * 3, cornerVerts + n * 3, cornerVerts);
        std::copy(cornerFlags + skip, cornerFlags + n, cornerFlags);
        std::copy(cornerPolys + skip, cornerPolys + n, cornerPolys);
        n -= skip;
    }
    // Nothing past an off-mesh link (the baked meshes have none; kept for the same meaning).
    for (int i = 0; i < n; ++i)
        if (cornerFlags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION)
            return i + 1;
    return n;
}

// An empty corridor or a failed move returns false with position and path unchanged. The target
// stays the same in either case.
bool dtPathCorridor::movePosition(const float* npos, dtNavMeshQuery* navquery, const dtQueryFilter* filter) {
    if (m_path.empty())
        return false;
    float result[3];
    dtPolyRef visited[kMaxVisited];
    int nvisited = 0;
    if (dtStatusFailed(navquery->moveAlongSurface(m_path.front(), m_pos, npos, filter, result, visited,
                                                  &nvisited, kMaxVisited)))
        return false;
    // The path now starts where the move ended and goes back over the polygons it crossed to the
    // furthest one on the old path, then on along the old path from there.
    int furthestPath = -1, furthestVisited = -1;
    // Both lists are searched from their far ends, so the first match is the furthest shared
    // polygon along the old path.
    for (int i = int(m_path.size()) - 1; i >= 0 && furthestPath < 0; --i)
        for (int j = nvisited - 1; j >= 0; --j)
            if (m_path[size_t(i)] == visited[j]) {
                furthestPath = i;
                furthestVisited = j;
                break;
            }
    if (furthestPath >= 0) {
        std::vector<dtPolyRef> merged;
        // Visited polygons go in reversed, so the one the move ended on becomes the front. Path A
        // B C D with visited A B C gives C D, dropping what was passed. Path A B C with a sidestep
        // visiting A X gives X A B C, which leads back through A.
        for (int j = nvisited - 1; j >= furthestVisited; --j)
            merged.push_back(visited[j]);
        merged.insert(merged.end(), m_path.begin() + furthestPath + 1, m_path.end());
        // Cuts the far end, never the front, since the front must remain the polygon under the
        // position.
        if (int(merged.size()) > m_maxPath)
            merged.resize(size_t(m_maxPath));
        m_path = std::move(merged);
    }
    float height = result[1];
    // Must follow the merge, because the height is read from the new front polygon. If the lookup
    // fails, the height from the move is kept.
    if (!dtStatusFailed(navquery->getPolyHeight(m_path.front(), result, &height)))
        result[1] = height;
    std::copy_n(result, 3, m_pos);
    return true;
}

void dtFreeNavMesh(dtNavMesh* mesh) {
    if (!mesh)
        return;
    // The mesh data lives in the page's module, so deleting the object alone would not release it.
    // The number has to be read before the delete.
    NavFree(mesh->id());
    delete mesh;
}

// A query holds only its mesh's number, so there is nothing to release in the module. It must not
// be used once that mesh has been freed.
void dtFreeNavMeshQuery(dtNavMeshQuery* query) {
    delete query;
}
