// Level0 DISCORD: a sunny round meadow island on a bright blue sea, with palm islets, rocks and
// fluffy clouds; leaves drift over it.
#include "arenas/arena_design.h"
#include "arenas/props.h"

#include <cmath>

namespace content::arenas {

using engine::Vec3;
using engine::render::Rgb;

namespace {
// Coordinates are relative to the island's centre, with the play surface at y = 0. The shapes join
// the island's mesh but get no collider, so they must stay beyond its edge.
void Scenery(engine::render::MeshBuilder& mb, const ArenaInfo& info) {
    const float sea = -info.waterDepth;
    const struct {
        float angle, distance, size;
    } islets[] = {{20.0f, 24.0f, 3.2f},
                  {110.0f, 30.0f, 4.0f},
                  {200.0f, 26.0f, 2.6f},
                  {290.0f, 34.0f, 3.6f},
                  {160.0f, 44.0f, 5.0f}};
    // The nearest islet centre is 24 units out, well past the island's radius of 10.
    for (const auto& i : islets) {
        float a = i.angle * 3.14159f / 180.0f;
        Vec3 at(std::cos(a) * i.distance, sea, std::sin(a) * i.distance);
        props::Islet(mb, at, i.size, Rgb(0xf6e3a1), Rgb(0xd9b26f));
        props::Palm(mb, at + Vec3(0.0f, 0.4f, 0.0f), 1.0f + i.size * 0.12f, i.angle > 180.0f ? -1.0f : 1.0f);
        props::Rock(mb, at + Vec3(i.size * 0.5f, 0.3f, i.size * 0.3f), 0.7f, Rgb(0x9aa5b1));
    }
    // With radius 10, i % 3 cycles the distance through 13, 14 and 15 and the size through 0.6,
    // 0.8 and 1.0.
    for (int i = 0; i < 9; ++i) {
        float a = float(i) * 0.7f + 0.3f;
        props::Rock(mb,
                    Vec3(std::cos(a) * (info.radius + 3.0f + float(i % 3)), sea,
                         std::sin(a) * (info.radius + 3.0f + float(i % 3))),
                    0.6f + 0.2f * float(i % 3), Rgb(0x8d99a6));
    }
    // Steps of 0.785 rad (about 45 degrees) let eight clouds close the circle; the extra 20 shifts
    // it toward +Z, the way the camera faces.
    for (int i = 0; i < 8; ++i) {
        float a = float(i) * 0.785f + 0.2f;
        props::Cloud(mb, Vec3(std::cos(a) * 70.0f, 16.0f + float(i % 3) * 4.0f, std::sin(a) * 70.0f + 20.0f),
                     1.6f + 0.4f * float(i % 2));
    }
}
} // namespace

ArenaDesign Level0Design() {
    ArenaDesign d;
    // Points into the constant catalogue, so copies of the design captured by the scene builder
    // stay valid.
    d.info = &kArenas[0];
    d.scenery = Scenery;
    // Foam radius is left out because BuildArena overwrites it from the outline.
    d.water.deep = Rgb(0x1683d8);
    d.water.shallow = Rgb(0x4fd0f7);
    d.water.foam = Rgb(0xf2fdff);
    d.lightColor = Rgb(0xfff3dc);
    d.lightIntensity = 1.0f;
    d.ambient = Rgb(0x8fa6cc);
    d.ambience = AmbientSpecks(Rgb(0xa5e887), Rgb(0xfff3a0), 0.05f, engine::render::ParticleBlend::Alpha);
    return d;
}

} // namespace content::arenas
