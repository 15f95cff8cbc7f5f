// Level2 MASSA: a square desert mesa of warm sand over a turquoise lagoon, with cacti and
// sandstone rocks on the islets; sand motes drift in the sun.
#include "arenas/arena_design.h"
#include "arenas/props.h"

#include <cmath>

namespace content::arenas {

using engine::Vec3;
using engine::render::Rgb;

namespace {
// Builds a second arena look on the same pattern: Level2Design gathers the settings and stores
// Scenery as the callback that adds the props. Islets stand at fixed distances from the origin,
// the ring of rocks depends on info.radius, and both sit at sea level, waterDepth below y = 0.
void Scenery(engine::render::MeshBuilder& mb, const ArenaInfo& info) {
    const float sea = -info.waterDepth;
    for (int i = 0; i < 6; ++i) {
        float a = float(i) * 1.047f + 0.2f;
        float dist = 23.0f + float(i % 3) * 7.0f;
        Vec3 at(std::cos(a) * dist, sea, std::sin(a) * dist);
        props::Islet(mb, at, 3.0f + float(i % 3) * 0.6f, Rgb(0xf7d794), Rgb(0xd9a05b));
        props::Cactus(mb, at + Vec3(0.0f, 0.4f, 0.0f), 1.0f + 0.2f * float(i % 2));
        props::Rock(mb, at + Vec3(1.6f, 0.3f, 0.5f), 0.8f, Rgb(0xd98a4e));
    }
    // Ten steps of 0.63 come to 6.3, just over a full turn, so the ring closes evenly. Rock
    // derives its turn from its scale, so the three sizes also face three ways.
    for (int i = 0; i < 10; ++i) {
        float a = float(i) * 0.63f;
        props::Rock(mb, Vec3(std::cos(a) * (info.radius + 4.0f), sea, std::sin(a) * (info.radius + 4.0f)),
                    0.7f + 0.25f * float(i % 3), Rgb(0xe3a565));
    }
    for (int i = 0; i < 5; ++i) {
        float a = float(i) * 1.25f + 0.6f;
        props::Cloud(mb, Vec3(std::cos(a) * 80.0f, 20.0f, std::sin(a) * 80.0f + 20.0f), 1.4f);
    }
}
} // namespace

ArenaDesign Level2Design() {
    // Wave height is not set here, so it keeps whatever ArenaDesign starts with.
    ArenaDesign d;
    d.info = &kArenas[2];
    d.scenery = Scenery;
    d.water.deep = Rgb(0x0e9aa7);
    d.water.shallow = Rgb(0x5ce6d6);
    d.water.foam = Rgb(0xfffbe8);
    d.lightColor = Rgb(0xfff0d0);
    d.lightIntensity = 1.05f;
    d.ambient = Rgb(0xa59a8a);
    d.lightEuler = {55.0f, -60.0f, 0.0f};
    d.ambience = AmbientSpecks(Rgb(0xffe6a8), Rgb(0xffffff), 0.02f, engine::render::ParticleBlend::Alpha);
    return d;
}

} // namespace content::arenas
