// Level4 VITAL: an oval ice floe, frosty blue with a snowy rim, in a cold sea with icebergs and
// snowy pines; snow falls gently.
#include "arenas/arena_design.h"
#include "arenas/props.h"

#include <cmath>

namespace content::arenas {

using engine::Vec3;
using engine::render::Rgb;

namespace {
// Builds a fourth arena look: Level4Design gathers the settings, adapts the shared specks into
// snow and stores Scenery as the callback that adds the props. Icebergs and islets stand at fixed
// distances, the crystal ring depends on info.radius, and these three rest at or just below sea
// level.
void Scenery(engine::render::MeshBuilder& mb, const ArenaInfo& info) {
    const float sea = -info.waterDepth;
    for (int i = 0; i < 8; ++i) {
        float a = float(i) * 0.785f + 0.25f;
        float dist = 22.0f + float(i % 3) * 7.0f;
        // Scale and distance grow together through i % 3: icebergs at 22, 29 and 36 get scales
        // 1.2, 1.6 and 2.0.
        props::Iceberg(mb, Vec3(std::cos(a) * dist, sea, std::sin(a) * dist), 1.2f + 0.4f * float(i % 3));
    }
    for (int i = 0; i < 4; ++i) {
        float a = float(i) * 1.57f + 0.8f;
        Vec3 at(std::cos(a) * 34.0f, sea, std::sin(a) * 34.0f);
        props::Islet(mb, at, 3.5f, Rgb(0xffffff), Rgb(0x9cc3e6));
        props::Pine(mb, at + Vec3(-0.8f, 0.4f, 0.0f), 1.4f, Rgb(0x2e7d6b));
        props::Pine(mb, at + Vec3(1.0f, 0.4f, 0.8f), 1.0f, Rgb(0x2e7d6b));
    }
    // The ring lies at 1.25 times the radius plus 2; a radius of 10 would put it at 14.5.
    for (int i = 0; i < 10; ++i) {
        float a = float(i) * 0.63f + 0.1f;
        props::Crystal(mb,
                       Vec3(std::cos(a) * (info.radius * 1.25f + 2.0f), sea - 0.2f,
                            std::sin(a) * (info.radius * 1.25f + 2.0f)),
                       0.9f + 0.3f * float(i % 2), Rgb(0x9be7ff));
    }
    for (int i = 0; i < 6; ++i) {
        float a = float(i) * 1.05f + 0.5f;
        props::Cloud(mb, Vec3(std::cos(a) * 75.0f, 19.0f, std::sin(a) * 75.0f + 15.0f), 1.8f);
    }
}
} // namespace

ArenaDesign Level4Design() {
    ArenaDesign d;
    d.info = &kArenas[4];
    d.scenery = Scenery;
    d.water.deep = Rgb(0x1f5fbf);
    d.water.shallow = Rgb(0x6ec6ff);
    d.water.foam = Rgb(0xffffff);
    d.water.waveHeight = 0.08f;
    d.lightColor = Rgb(0xf2f8ff);
    d.lightIntensity = 1.0f;
    d.ambient = Rgb(0x9db5d9);
    d.lightEuler = {40.0f, -20.0f, 0.0f};
    // The speed is negative here because snow sinks, where the rising motes of the other levels
    // pass a positive value. Adjust the copy before it is assigned to d.ambience, as later changes
    // would not reach the design.
    auto snow = AmbientSpecks(Rgb(0xffffff), Rgb(0xe3f2ff), -0.25f, engine::render::ParticleBlend::Alpha);
    snow.rateOverTime = 30.0f;
    snow.maxParticles = 160;
    d.ambience = snow;
    return d;
}

} // namespace content::arenas
