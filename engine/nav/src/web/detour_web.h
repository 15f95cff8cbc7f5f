// The browser build's navigation queries: the part of Detour's query interface this module uses
// (nearest polygon, polygon path, straight path, the path corridor), under Detour's own names so
// that the agent and surface code is the same on both platforms. The page's navigation module
// (Recast/Detour compiled to WebAssembly, engine/nav/web/nav_bridge.js) answers the queries;
// the corridor's bookkeeping is here.
#pragma once

#include <vector>

using dtPolyRef = unsigned int;
using dtStatus = unsigned int;

inline constexpr dtStatus DT_SUCCESS = 1u << 30;
inline constexpr dtStatus DT_FAILURE = 1u << 31;
inline constexpr unsigned char DT_STRAIGHTPATH_END = 0x02;
inline constexpr unsigned char DT_STRAIGHTPATH_OFFMESH_CONNECTION = 0x04;

inline bool dtStatusFailed(dtStatus status) {
    return (status & DT_FAILURE) != 0;
}

/// Polygons included by flag. The page's module filters with the walkable flag it baked.
class dtQueryFilter {
public:
    void setIncludeFlags(unsigned short flags) { m_include = flags; }
    void setExcludeFlags(unsigned short flags) { m_exclude = flags; }
    unsigned short includeFlags() const { return m_include; }
    unsigned short excludeFlags() const { return m_exclude; }

private:
    unsigned short m_include = 0xffff;
    unsigned short m_exclude = 0;
};

/// A baked mesh held by the page's module, by its number there.
class dtNavMesh {
public:
    explicit dtNavMesh(int id) : m_id(id) {}
    int id() const { return m_id; }

private:
    int m_id;
};

class dtNavMeshQuery {
public:
    explicit dtNavMeshQuery(const dtNavMesh& mesh) : m_mesh(mesh.id()) {}

    dtStatus findNearestPoly(const float* center, const float* halfExtents, const dtQueryFilter* filter,
                             dtPolyRef* nearestRef, float* nearestPt) const;
    dtStatus findPath(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                      const dtQueryFilter* filter, dtPolyRef* path, int* pathCount, int maxPath) const;
    dtStatus closestPointOnPoly(dtPolyRef ref, const float* pos, float* closest, bool* posOverPoly) const;
    dtStatus findStraightPath(const float* startPos, const float* endPos, const dtPolyRef* path, int pathSize,
                              float* straightPath, unsigned char* straightPathFlags,
                              dtPolyRef* straightPathRefs, int* straightPathCount, int maxStraightPath,
                              int options = 0) const;
    /// Moves from startPos toward endPos along the mesh surface; visited holds the polygons crossed.
    dtStatus moveAlongSurface(dtPolyRef startRef, const float* startPos, const float* endPos,
                              const dtQueryFilter* filter, float* resultPos, dtPolyRef* visited,
                              int* visitedCount, int maxVisitedSize) const;
    dtStatus getPolyHeight(dtPolyRef ref, const float* pos, float* height) const;

private:
    int m_mesh;
};

/// The polygons from an agent's position to its target, kept as the agent moves.
class dtPathCorridor {
public:
    bool init(int maxPath);
    void reset(dtPolyRef ref, const float* pos);
    void setCorridor(const float* target, const dtPolyRef* polys, int npath);
    /// Straight-path corners ahead of the position, those within a centimetre of it left out.
    int findCorners(float* cornerVerts, unsigned char* cornerFlags, dtPolyRef* cornerPolys, int maxCorners,
                    dtNavMeshQuery* navquery, const dtQueryFilter* filter);
    /// Slides the position toward npos along the mesh and drops the polygons left behind.
    bool movePosition(const float* npos, dtNavMeshQuery* navquery, const dtQueryFilter* filter);
    const float* getPos() const { return m_pos; }

private:
    std::vector<dtPolyRef> m_path;
    int m_maxPath = 0;
    float m_pos[3] = {0.0f, 0.0f, 0.0f};
    float m_target[3] = {0.0f, 0.0f, 0.0f};
};

/// The page's module forgets the mesh.
void dtFreeNavMesh(dtNavMesh* mesh);
void dtFreeNavMeshQuery(dtNavMeshQuery* query);
