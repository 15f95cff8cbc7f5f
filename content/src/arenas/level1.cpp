// Level1 MORTIS: a hexagonal graveyard island in violet dusk over a deep purple sea, with
// tombstones, pumpkins and bare trees on the islets around; green fireflies glow over it.
#include "arenas/arena_design.h"
#include "arenas/props.h"

#include <cmath>

namespace content::arenas {

using engine::Vec3;
using engine::render::Rgb;

namespace {
// Builds one arena's look in two parts. Level1Design fills an ArenaDesign with entry 1 of kArenas,
// water and light colours and drifting specks, and stores Scenery in it as a callback. Scenery
// adds the surrounding props to the mesh builder it is given, in circles around the origin. Islets
// and crystals take their height from sea, which lies waterDepth below y = 0, while clouds use
// fixed heights.
void Scenery(engine::render::MeshBuilder& mb, const ArenaInfo& info) {
    const float sea = -info.waterDepth;
    for (int i = 0; i < 6; ++i) {
        float a = float(i) * 1.047f + 0.5f;
        // Cycles through 24, 30 and 36. Three steps of 1.047 are half a turn, so i = 0 and i = 3
        // face each other at 24.
        float dist = 24.0f + float(i % 3) * 6.0f;
        Vec3 at(std::cos(a) * dist, sea, std::sin(a) * dist);
        props::Islet(mb, at, 3.0f + float(i % 2), Rgb(0x6e5c8f), Rgb(0x463a5e));
        props::Tombstone(mb, at + Vec3(-0.8f, 0.4f, 0.0f), 1.2f, float(i % 3) * 6.0f - 6.0f);
        props::Tombstone(mb, at + Vec3(1.0f, 0.4f, 0.8f), 0.9f, 8.0f);
        if (i % 2 == 0)
            props::DeadTree(mb, at + Vec3(0.5f, 0.3f, -1.2f), 1.3f);
        else
            props::Pumpkin(mb, at + Vec3(0.2f, 0.35f, -0.9f), 1.4f);
    }
    // This ring follows info.radius and so moves with the arena's size; the islets above keep
    // fixed distances.
    for (int i = 0; i < 8; ++i) {
        float a = float(i) * 0.8f;
        props::Crystal(
            mb, Vec3(std::cos(a) * (info.radius + 3.5f), sea - 0.3f, std::sin(a) * (info.radius + 3.5f)),
            1.0f + 0.3f * float(i % 3), Rgb(0x7ee081));
    }
    for (int i = 0; i < 6; ++i) {
        float a = float(i) * 1.05f + 0.4f;
        props::Cloud(mb, Vec3(std::cos(a) * 75.0f, 18.0f + float(i % 3) * 3.0f, std::sin(a) * 75.0f + 15.0f),
                     1.8f);
    }
}
} // namespace

ArenaDesign Level1Design() {
    ArenaDesign d;
    d.info = &kArenas[1];
    d.scenery = Scenery;
    d.water.deep = Rgb(0x3b2f7a);
    d.water.shallow = Rgb(0x6a5acd);
    d.water.foam = Rgb(0xc8ffd0);
    d.water.waveHeight = 0.1f;
    d.lightColor = Rgb(0xe6d9ff);
    d.lightIntensity = 0.95f;
    d.ambient = Rgb(0x7d6aa8);
    d.lightEuler = {45.0f, 30.0f, 0.0f};
    d.ambience = AmbientSpecks(Rgb(0xb6ff6e), Rgb(0x6effc8), 0.08f, engine::render::ParticleBlend::Additive);
    return d;
}

} // namespace content::arenas
