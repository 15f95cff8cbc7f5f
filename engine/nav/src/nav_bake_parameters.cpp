// The voxel and region parameters of a bake, shared by the desktop's Recast bake and the
// browser's (the page's navigation module).
#include "nav_internal.h"

#include <cmath>

namespace engine::nav {

BakeParameters DeriveBakeParameters(const NavMeshSettings& s) {
    BakeParameters p;
    p.cs = s.cellSize > 0.0f ? s.cellSize : s.agentRadius / 2.5f;
    p.ch = s.cellHeight > 0.0f ? s.cellHeight : p.cs * 0.5f;
    p.walkableSlopeAngle = s.maxSlope;
    p.walkableHeight = int(std::ceil(s.agentHeight / p.ch));
    p.walkableClimb = int(std::floor(s.maxClimb / p.ch));
    p.walkableRadius = int(std::ceil(s.agentRadius / p.cs));
    p.maxEdgeLen = int(12.0f / p.cs);
    p.maxSimplificationError = 1.3f;
    p.minRegionArea = int(s.minRegionArea / (p.cs * p.cs));
    p.mergeRegionArea = int(20.0f / (p.cs * p.cs));
    p.maxVertsPerPoly = 6;
    p.detailSampleDist = p.cs * 6.0f;
    p.detailSampleMaxError = p.ch * 2.0f; // finer detail costs bake time, not path quality
    return p;
}

} // namespace engine::nav
