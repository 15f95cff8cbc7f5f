// The water's grid, cut into square chunks whose triangles lie together in the index buffer, and
// the runs of chunks a view can see: the water draws only what lies in view (a follow camera
// looking down on an island sees a few percent of the sea), the same triangles as the whole grid.
#pragma once

#include "engine/core/math.h"

#include <cstdint>
#include <vector>

namespace engine::render::water_grid {

constexpr int kCells = 100;     // cells per side of the grid (smooth wave lines, cheap vertices)
constexpr int kChunkCells = 10; // cells per side of a chunk
constexpr int kChunks = kCells / kChunkCells;
constexpr int kIndicesPerChunk = kChunkCells * kChunkCells * 6;

/// The grid's vertices: x, z pairs in -0.5..0.5, row by row, (kCells + 1)^2 of them.
std::vector<float> Vertices();
/// Two triangles per cell, chunk after chunk (rows of chunks, each chunk's cells row by row).
std::vector<uint32_t> Indices();

/// Chunks firstChunk .. firstChunk + count - 1, adjacent in the index buffer.
struct Run {
    int firstChunk = 0;
    int count = 0;
};

/// The frustum planes of a view-projection (Gribb-Hartmann), normalised, pointing inwards.
void FrustumPlanes(const Mat4& viewProj, Vec4 (&planes)[6]);

/// The runs of chunks of a water square of `size` centred on `origin`, whose surface moves up
/// to `waveHeight` above and below it, that are not wholly outside one of the frustum `planes`
/// (normalised, pointing inwards). Replaces `out`.
void VisibleRuns(const Vec4 (&planes)[6], Vec3 origin, float size, float waveHeight, std::vector<Run>& out);

} // namespace engine::render::water_grid
