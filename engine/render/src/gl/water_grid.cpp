// The water grid's vertices and chunk-ordered indices, a view's frustum planes, and the chunks
// those planes see.
#include "gl/water_grid.h"

namespace engine::render::water_grid {

namespace {

/// Whether the box lies wholly on the outer side of one of the planes.
bool BoxOutside(const Vec4 (&planes)[6], Vec3 lo, Vec3 hi) {
    // Testing one corner per plane is enough: if the corner furthest inwards is still behind the
    // plane, the other seven are too.
    for (const Vec4& p : planes) {
        // The box's corner furthest along the plane's normal.
        const Vec3 far(p.x >= 0.0f ? hi.x : lo.x, p.y >= 0.0f ? hi.y : lo.y, p.z >= 0.0f ? hi.z : lo.z);
        if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0.0f)
            return true;
    }
    // A box can be out of view without being behind any single plane, so false means possibly
    // visible. That costs a needless draw but loses no water.
    return false;
}

} // namespace

std::vector<float> Vertices() {
    std::vector<float> grid;
    grid.reserve(size_t(kCells + 1) * size_t(kCells + 1) * 2);
    // Rows run along z with x changing fastest, so point (x, z) is number z * (kCells + 1) + x.
    // Indices relies on this order.
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x) {
            grid.push_back(float(x) / kCells - 0.5f);
            grid.push_back(float(z) / kCells - 0.5f);
        }
    return grid;
}

std::vector<uint32_t> Indices() {
    std::vector<uint32_t> idx;
    idx.reserve(size_t(kChunks) * size_t(kChunks) * size_t(kIndicesPerChunk));
    for (int cz = 0; cz < kChunks; ++cz)
        for (int cx = 0; cx < kChunks; ++cx)
            for (int z = cz * kChunkCells; z < (cz + 1) * kChunkCells; ++z)
                for (int x = cx * kChunkCells; x < (cx + 1) * kChunkCells; ++x) {
                    // The cell's four corners: b is one step along x, c one row further along z.
                    // If kCells were 4, the cell at x 1, z 2 would have corners 11, 12, 16 and 17.
                    const uint32_t a = uint32_t(z * (kCells + 1) + x), b = a + 1, c = a + kCells + 1,
                                   d = c + 1;
                    idx.insert(idx.end(), {a, c, b, b, c, d});
                }
    return idx;
}

void VisibleRuns(const Vec4 (&planes)[6], Vec3 origin, float size, float waveHeight, std::vector<Run>& out) {
    out.clear();
    const float chunk = size / kChunks;
    // The chunks are tested in the same order as Indices writes them, so a chunk's number also
    // locates its indices.
    const float margin = 1e-3f * chunk; // rounding at a chunk that only touches the view
    for (int cz = 0; cz < kChunks; ++cz)
        for (int cx = 0; cx < kChunks; ++cx) {
            const Vec3 lo(origin.x - 0.5f * size + float(cx) * chunk - margin, origin.y - waveHeight - margin,
                          origin.z - 0.5f * size + float(cz) * chunk - margin);
            const Vec3 hi(lo.x + chunk + 2.0f * margin, origin.y + waveHeight + margin,
                          lo.z + chunk + 2.0f * margin);
            if (BoxOutside(planes, lo, hi))
                continue;
            const int index = cz * kChunks + cx;
            // Neighbouring numbers join into one run, even across the end of a row. Visible chunks
            // 3, 4 and 6 give the runs {3, 2} and {6, 1}.
            if (!out.empty() && out.back().firstChunk + out.back().count == index)
                ++out.back().count;
            else
                out.push_back({index, 1});
        }
}

void FrustumPlanes(const Mat4& viewProj, Vec4 (&planes)[6]) {
    // glm stores columns, so transposing makes t[i] the matrix's row i.
    const glm::mat4 t = glm::transpose(viewProj);
    // A point is in view when -w <= x <= w in clip space, and likewise for y and z. The left side
    // gives w + x >= 0, which is row 3 plus row 0.
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    // Unit normals turn the plane test into a true distance, which the sphere culling in
    // GlRenderer::Collect compares with a radius.
    for (Vec4& p : planes)
        p /= glm::length(Vec3(p));
}

} // namespace engine::render::water_grid
