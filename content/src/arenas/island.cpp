// Island geometry from a polar outline: a faceted top with stripes, the rim band, then rings of
// jittered rock going down to a point under the water.
#include "arenas/island.h"

#include "engine/render/color.h"

#include <algorithm>
#include <cmath>

namespace content::arenas {

using engine::Vec2;
using engine::Vec3;
using engine::render::Color;
using engine::render::Mix;
using engine::render::Rgb;

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 72;
constexpr float kUndersideDepth = 7.0f; // the rock's tip below the play surface

float Hash(int a, int b) {
    uint32_t h = uint32_t(a) * 374761393u + uint32_t(b) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float(h & 0xffff) / 65535.0f;
}

/// Underside radius factor at depth fraction t (0 at the rim, 1 at the tip).
float UndersideProfile(float t) {
    return std::max(0.0f, 1.0f - std::pow(t, 1.6f)) * (1.0f - 0.15f * t);
}
} // namespace

float OutlineRadius(const ArenaInfo& arena, float a) {
    const float r = arena.radius;
    switch (arena.shape) {
    case IslandShape::Round:
        return r;
    case IslandShape::Hexagon: {
        // Hexagon with softened corners.
        float sector = std::fmod(a + kPi / 6.0f + 4.0f * kPi, kPi / 3.0f) - kPi / 6.0f;
        float hex = r * std::cos(kPi / 6.0f) / std::cos(sector);
        return Mix(Color(hex), Color(r * 0.95f), 0.25f).x;
    }
    case IslandShape::Square: {
        // Squircle |x|^4 + |z|^4 = r^4.
        float c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
        return r / std::pow(std::pow(c, 4.0f) + std::pow(s, 4.0f), 0.25f) * 0.92f;
    }
    case IslandShape::Flower:
        return r * (0.9f + 0.1f * std::cos(6.0f * a));
    case IslandShape::Oval: {
        float ax = r * 1.15f, az = r * 0.82f;
        float c = std::cos(a), s = std::sin(a);
        return ax * az / std::sqrt(az * az * c * c + ax * ax * s * s);
    }
    case IslandShape::Star:
        return r * (0.86f + 0.14f * std::cos(5.0f * a + kPi / 2.0f));
    }
    return r;
}

float WaterlineRadius(const ArenaInfo& arena) {
    float t = std::clamp((arena.waterDepth - 0.4f) / (kUndersideDepth - 0.4f), 0.0f, 1.0f);
    return arena.radius * UndersideProfile(t) * 0.95f;
}

void AddIsland(engine::render::MeshBuilder& mb, const ArenaInfo& arena) {
    const ArenaPalette& p = arena.palette;
    const Color grass = Rgb(p.grass), grassDark = Rgb(p.grassDark), rim = Rgb(p.rim);
    const Color cliff = Rgb(p.cliff), cliffDark = Rgb(p.cliffDark);
    std::vector<float> edge(kSegments);
    for (int i = 0; i < kSegments; ++i)
        edge[size_t(i)] = OutlineRadius(arena, float(i) / kSegments * 2.0f * kPi);
    auto point = [&](int i, float scale, float y) {
        int k = (i % kSegments + kSegments) % kSegments;
        float a = float(k) / kSegments * 2.0f * kPi;
        return Vec3(std::cos(a) * edge[size_t(k)] * scale, y, std::sin(a) * edge[size_t(k)] * scale);
    };

    // Play surface: rings of triangles, the outer ring a darker border; alpha 0.5 asks the shader
    // for its world-space checker of mown tiles.
    const float rings[] = {0.0f, 0.3f, 0.6f, 0.82f, 0.9f};
    auto surfaceColor = [&](int ring) {
        Color col = ring == 3 ? grassDark : grass;
        col.a = 0.5f;
        return col;
    };
    for (int ring = 0; ring + 1 < int(std::size(rings)); ++ring)
        for (int i = 0; i < kSegments; ++i) {
            Vec3 a = point(i, rings[ring], 0.0f), b = point(i + 1, rings[ring], 0.0f);
            Vec3 c = point(i, rings[ring + 1], 0.0f), d = point(i + 1, rings[ring + 1], 0.0f);
            Color col = surfaceColor(ring);
            if (ring > 0)
                mb.Triangle(a, b, c, col);
            mb.Triangle(b, d, c, col);
        }
    // Rim band (flush with the play surface) with small alternating tiles.
    for (int i = 0; i < kSegments; ++i) {
        Vec3 a = point(i, 0.9f, 0.0f), b = point(i + 1, 0.9f, 0.0f);
        Vec3 c = point(i, 1.0f, 0.0f), d = point(i + 1, 1.0f, 0.0f);
        Color col = i % 2 == 0 ? rim : Mix(rim, Rgb(0xffffff), 0.25f);
        mb.Triangle(a, b, c, col);
        mb.Triangle(b, d, c, col);
    }
    // Side wall: a lip of rim colour, then the rock.
    const float lip = 0.35f;
    for (int i = 0; i < kSegments; ++i) {
        Vec3 a = point(i, 1.0f, 0.0f), b = point(i + 1, 1.0f, 0.0f);
        Vec3 c = point(i, 1.0f, -lip), d = point(i + 1, 1.0f, -lip);
        mb.Triangle(a, b, c, Mix(rim, cliff, 0.35f));
        mb.Triangle(b, d, c, Mix(rim, cliff, 0.35f));
    }
    // Underside: jittered rings tapering to a tip, strata in two rock colours.
    const int layers = 7;
    auto under = [&](int i, int layer) {
        if (layer == 0)
            return point(i, 1.0f, -lip);
        float t = float(layer) / float(layers);
        float jitter = layer == layers ? 0.0f : (Hash(i % kSegments, layer) - 0.5f) * 0.12f;
        float y = -lip - t * (kUndersideDepth - lip);
        return point(i, UndersideProfile(t) + jitter * UndersideProfile(t), y);
    };
    for (int layer = 0; layer < layers; ++layer)
        for (int i = 0; i < kSegments; ++i) {
            Vec3 a = under(i, layer), b = under(i + 1, layer);
            Vec3 c = under(i, layer + 1), d = under(i + 1, layer + 1);
            Color col = (layer % 2 == 0) ? cliff : cliffDark;
            if (Hash(i / 3, layer + 17) > 0.8f)
                col = Mix(col, Rgb(0x000000), 0.12f);
            mb.Triangle(a, b, c, col);
            if (layer + 1 < layers)
                mb.Triangle(b, d, c, col);
        }
}

} // namespace content::arenas
