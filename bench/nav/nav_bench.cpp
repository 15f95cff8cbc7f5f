// Navigation benchmark on the physics benchmark's arena (about 2,000 triangles): the run-time
// bake from its mesh collider, and path queries with their corners between random points on
// the island, through our surface and through bare Detour calls on the same mesh in the same run.
#include "arena_scenario.h"

#include "engine/core/engine.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "measure.h"

#include <DetourNavMeshQuery.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

namespace {
constexpr int kWaterLayer = 4; // the game's layer of the sea

namespace nav = engine::nav;
using engine::Vec3;

// Odd, like kRepeats, so the median is one measured value and not the mean of two.
constexpr int kBakes = 21;
constexpr int kQueries = 2000;
constexpr int kRepeats = 7;

// Volatile, so its writes must happen and the compiler cannot drop path work whose result nothing
// else reads.
volatile size_t g_sink = 0;

/// The same work as NavMeshSurface::FindPath, straight on Detour.
size_t BarePath(const dtNavMeshQuery& q, const dtQueryFilter& filter, const Vec3& from, const Vec3& to) {
    // Half extents: the search box reaches 2 m to each side and 4 m up and down, so a point at
    // height 0 still finds ground that lies a little above or below it.
    const float extents[3] = {2.0f, 4.0f, 2.0f};
    // Zero means no polygon. The status codes are ignored, so the check after both lookups relies
    // on this start value.
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    // Detour reads three floats from this address, so Vec3 must keep x, y and z next to each
    // other.
    q.findNearestPoly(&from.x, extents, &filter, &startRef, start);
    q.findNearestPoly(&to.x, extents, &filter, &endRef, end);
    if (!startRef || !endRef)
        return 0;
    dtPolyRef path[256];
    int count = 0;
    // An unreachable end still gives a path, to the polygon nearest to it, so only an empty result
    // counts as failure.
    q.findPath(startRef, endRef, start, end, &filter, path, &count, 256);
    if (count == 0)
        return 0;
    float straight[32 * 3];
    unsigned char flags[32];
    dtPolyRef refs[32];
    int n = 0;
    // Pulls the polygon corridor tight into at most 32 corners, the start and end points included.
    q.findStraightPath(start, end, path, count, straight, flags, refs, &n, 32);
    return size_t(n);
}

} // namespace

int main() {
    engine::Engine e;
    bench::BuildArena(e, 0);
    engine::SceneObject& o = e.CreateObject("Navigation");
    nav::NavMeshSurface& surface = o.AddComponent<nav::NavMeshSurface>();
    // Set before the first bake, since the mask decides what the bake collects.
    surface.SetLayerMask(~engine::Layers::Bit(kWaterLayer)); // the island, not the sea

    std::vector<double> bakes, recast, detour;
    for (int i = 0; i < kBakes; ++i) {
        if (!surface.BuildNavMesh()) {
            std::printf("bake failed\n");
            return 1;
        }
        // Read inside the loop because LastBake() tells only of the latest bake.
        bakes.push_back(surface.LastBake().totalMs);
        recast.push_back(surface.LastBake().recastMs);
        detour.push_back(surface.LastBake().detourMs);
    }

    // Query pairs: random points on the island's walkable part.
    std::mt19937 rng(11);
    // Uniform in radius, not in area, so points crowd the centre: half of them fall in the inner
    // quarter of the disc.
    std::uniform_real_distribution<float> radius(0.0f, bench::kArenaRadius - 1.5f);
    std::uniform_real_distribution<float> angle(0.0f, 2.0f * std::numbers::pi_v<float>);
    std::vector<std::pair<Vec3, Vec3>> pairs;
    auto point = [&] {
        const float r = radius(rng), a = angle(rng);
        return Vec3(r * std::cos(a), 0.0f, r * std::sin(a));
    };
    // Braces evaluate left to right, so the start is drawn before the end and the sequence stays
    // repeatable.
    for (int i = 0; i < kQueries; ++i)
        pairs.push_back({point(), point()});

    std::vector<double> oursUs, bareUs, agentUs;
    std::vector<Vec3> corners;
    size_t cornerCount = 0;
    // Taken after the last bake, so the bare calls search the very mesh that FindPath uses.
    const dtNavMeshQuery& query = *surface.DetourQuery();
    const dtQueryFilter& filter = *surface.DetourFilter();
    engine::SceneObject& agentObject = e.CreateObject("Agent");
    nav::NavAgent& agent = agentObject.AddComponent<nav::NavAgent>();
    agent.SetUpdatePosition(false);
    // Each round times all three variants in turn, so a slow drift in machine speed touches them
    // alike.
    for (int r = 0; r < kRepeats; ++r) {
        auto start = bench::Clock::now();
        for (const auto& [from, to] : pairs) {
            surface.FindPath(from, to, corners);
            cornerCount += corners.size();
        }
        oursUs.push_back(bench::UsSince(start) / kQueries);
        start = bench::Clock::now();
        size_t n = 0;
        for (const auto& [from, to] : pairs)
            n += BarePath(query, filter, from, to);
        bareUs.push_back(bench::UsSince(start) / kQueries);
        // Stored after the time is taken, so the volatile access stays out of the bare figure.
        g_sink = g_sink + n;
        start = bench::Clock::now();
        for (const auto& [from, to] : pairs) {
            agent.SetNextPosition(from);
            agent.SetDestination(to);
            g_sink = g_sink + agent.Corners().size();
        }
        agentUs.push_back(bench::UsSince(start) / kQueries);
    }

    // Medians over the 7 round means, not over single queries: one slow query is averaged into its
    // round of 2000.
    const double bake = bench::Median(bakes), path = bench::Median(oursUs), bare = bench::Median(bareUs);
    std::printf("navigation: %zu-triangle arena, %d polygons, cell %.2f m\n", surface.LastBake().triangles,
                surface.LastBake().polygons, surface.Settings().agentRadius / 2.5f);
    std::printf("  bake            %7.3f ms (median of %d; Recast %.3f ms, Detour %.3f ms)\n", bake, kBakes,
                bench::Median(recast), bench::Median(detour));
    std::printf("  path + corners  %7.3f us per query (median of %d x %d; %.1f corners on average)\n", path,
                kRepeats, kQueries, double(cornerCount) / double(kRepeats * kQueries));
    std::printf("  bare Detour     %7.3f us per query (same pairs, same mesh)\n", bare);
    std::printf("  agent re-plan   %7.3f us per SetNextPosition + SetDestination + Corners\n",
                bench::Median(agentUs));
    bench::Figure("nav_bake_ms", bake, "ms", 3);
    bench::Figure("nav_path_us", path, "us", 3);
    bench::Figure("nav_path_ratio", bench::Ratio(path, bare), "x", 3);
    return 0;
}
