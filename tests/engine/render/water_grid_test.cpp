// The water grid's chunks: the chunk-ordered index buffer holds every cell's two triangles once,
// and the chunks a camera sees cover every point of the sea that lands on screen.
#include "engine/render/camera.h"
#include "gl/water_grid.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <set>
#include <tuple>

namespace {

using namespace engine;
using namespace engine::render;

TEST(WaterGrid, IndicesHoldEveryCellOnceWithTheWholeGridsWinding) {
    const std::vector<uint32_t> idx = water_grid::Indices();
    ASSERT_EQ(idx.size(), size_t(water_grid::kCells) * water_grid::kCells * 6);
    // Ordered triples in a set do two jobs: a repeated triangle collapses and shrinks the count
    // checked below, and the corner order survives, so a flipped winding counts as a different
    // triangle.
    std::set<std::tuple<uint32_t, uint32_t, uint32_t>> triangles;
    for (size_t i = 0; i < idx.size(); i += 3)
        triangles.insert({idx[i], idx[i + 1], idx[i + 2]});
    EXPECT_EQ(triangles.size(), idx.size() / 3);
    for (int z = 0; z < water_grid::kCells; ++z)
        for (int x = 0; x < water_grid::kCells; ++x) {
            // Vertices run row by row with one more per row than there are cells, so cell (0, 0)
            // has a = 0, b = 1, c = kCells + 1 and d = kCells + 2.
            const uint32_t a = uint32_t(z * (water_grid::kCells + 1) + x), b = a + 1,
                           c = a + water_grid::kCells + 1, d = c + 1;
            // The match is on the exact starting corner too: the same triangle rotated to {c, b,
            // a} would fail although it winds the same way.
            EXPECT_TRUE(triangles.count({a, c, b}) && triangles.count({b, c, d})) << x << "," << z;
        }
    EXPECT_EQ(water_grid::Vertices().size(), size_t(water_grid::kCells + 1) * (water_grid::kCells + 1) * 2);
}

struct View {
    Vec3 eye, target;
    float aspect;
};

TEST(WaterGrid, VisibleChunksCoverEveryPointOnScreenAndLeaveOutTheRest) {
    const Vec3 origin(0.0f, -0.5f, 0.0f);
    const float size = 220.0f, wave = 0.12f;
    // The straight-down view aims 0.1 off the vertical because lookAt has no defined sideways axis
    // when the view direction is parallel to the up vector.
    const View views[] = {
        {{0.0f, 18.0f, -14.0f}, {0.0f, 0.0f, 0.0f}, 130.0f / 282.0f}, // follow camera, portrait
        {{0.0f, 18.0f, -14.0f}, {0.0f, 0.0f, 0.0f}, 16.0f / 9.0f},    // landscape
        {{60.0f, 6.0f, 60.0f}, {100.0f, 0.0f, 100.0f}, 1.0f},         // looking at a corner
        {{0.0f, 40.0f, 0.0f}, {0.0f, 0.0f, 0.1f}, 1.0f},              // straight down
    };
    for (const View& v : views) {
        const Mat4 viewProj = glm::perspective(glm::radians(50.0f), v.aspect, 0.3f, 300.0f) *
                              glm::lookAt(v.eye, v.target, Vec3(0.0f, 1.0f, 0.0f));
        Vec4 planes[6];
        water_grid::FrustumPlanes(viewProj, planes);
        std::vector<water_grid::Run> runs;
        water_grid::VisibleRuns(planes, origin, size, wave, runs);
        std::vector<bool> drawn(water_grid::kChunks * water_grid::kChunks, false);
        int count = 0;
        for (const water_grid::Run& r : runs) {
            ASSERT_GT(r.count, 0);
            for (int c = r.firstChunk; c < r.firstChunk + r.count; ++c) {
                // Checked before the flag is touched, since a run past the last chunk would index
                // outside the vector.
                ASSERT_LT(c, int(drawn.size()));
                EXPECT_FALSE(drawn[size_t(c)]) << "a chunk drawn twice";
                drawn[size_t(c)] = true;
                ++count;
            }
        }
        // Sample the sea at its lowest and highest: whatever lands in clip space is in a drawn chunk.
        const int steps = 400;
        int onScreen = 0;
        for (int i = 0; i < steps; ++i)
            for (int j = 0; j < steps; ++j)
                for (float h : {-wave, wave}) {
                    // Half-step offsets keep u and w between 0.00125 and 0.99875, so the chunk
                    // index computed from them never reaches kChunks.
                    const float u = (float(i) + 0.5f) / steps, w = (float(j) + 0.5f) / steps;
                    const Vec4 clip = viewProj * Vec4(origin.x + (u - 0.5f) * size, origin.y + h,
                                                      origin.z + (w - 0.5f) * size, 1.0f);
                    // Points at or behind the eye have w <= 0 and must go first; the rest are on
                    // screen when x, y and z all lie within -w to w.
                    if (clip.w <= 0.0f || std::abs(clip.x) > clip.w || std::abs(clip.y) > clip.w ||
                        std::abs(clip.z) > clip.w)
                        continue;
                    ++onScreen;
                    // Chunks are numbered row by row along z, the same numbering the runs use.
                    const int chunk =
                        int(w * water_grid::kChunks) * water_grid::kChunks + int(u * water_grid::kChunks);
                    EXPECT_TRUE(drawn[size_t(chunk)]) << "a point on screen in a chunk left out";
                }
        // Without a visible sample the coverage check above would pass without testing anything.
        EXPECT_GT(onScreen, 0);
        EXPECT_LT(count, water_grid::kChunks * water_grid::kChunks) << "every chunk drawn";
    }
}

} // namespace
