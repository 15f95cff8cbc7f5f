// What makes each arena its own: its catalogue entry (shape, size, palette), its scenery, its
// light and sea, and its ambient particles (leaves, fireflies, sand, pollen, snow, embers).
#pragma once

#include "content/arenas.h"
#include "engine/render/color.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/render/water.h"

namespace content::arenas {

struct ArenaDesign {
    const ArenaInfo* info = nullptr;
    /// Adds the scenery around the island (water level at y = -info->waterDepth).
    void (*scenery)(engine::render::MeshBuilder& mb, const ArenaInfo& info) = nullptr;
    engine::render::WaterStyle water;
    engine::render::Color lightColor = engine::render::Rgb(0xfff2dc);
    float lightIntensity = 1.0f;
    engine::render::Color ambient = engine::render::Rgb(0x8d9fc0);
    engine::Vec3 lightEuler{50.0f, -35.0f, 0.0f};
    bool ambientParticles = true;
    engine::render::ParticleSettings ambience;
};

ArenaDesign Level0Design();
ArenaDesign Level1Design();
ArenaDesign Level2Design();
ArenaDesign Level3Design();
ArenaDesign Level4Design();
ArenaDesign Level5Design();

/// Island plus scenery in one mesh (one draw call).
engine::render::MeshPtr BuildArenaMesh(const ArenaDesign& design);

/// Floating specks drifting over the island; colours and motion set per arena.
engine::render::ParticleSettings AmbientSpecks(const engine::render::Color& a, const engine::render::Color& b,
                                               float rise, engine::render::ParticleBlend blend);

} // namespace content::arenas
