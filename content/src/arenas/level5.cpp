// Level5 PYROFUZE: a star-shaped volcanic rock with a glowing rim, floating over a sea of lava
// under a smoky red sky, a volcano on the horizon; embers rise all around.
#include "arenas/arena_design.h"
#include "arenas/props.h"

#include <cmath>

namespace content::arenas {

using engine::Vec3;
using engine::render::Rgb;

namespace {
void Scenery(engine::render::MeshBuilder& mb, const ArenaInfo& info) {
    const float sea = -info.waterDepth;
    for (int i = 0; i < 12; ++i) {
        float a = float(i) * 0.52f + 0.2f;
        float dist = info.radius + 5.0f + float(i % 4) * 5.0f;
        props::LavaRock(mb, Vec3(std::cos(a) * dist, sea, std::sin(a) * dist), 0.8f + 0.35f * float(i % 3));
    }
    props::Volcano(mb, Vec3(-35.0f, sea - 1.0f, 75.0f), 3.0f);
    props::Volcano(mb, Vec3(55.0f, sea - 1.0f, 60.0f), 1.8f);
    for (int i = 0; i < 8; ++i) {
        float a = float(i) * 0.785f;
        props::Crystal(
            mb, Vec3(std::cos(a) * (info.radius + 3.0f), sea - 0.2f, std::sin(a) * (info.radius + 3.0f)),
            1.1f, Rgb(0xff9f1c));
    }
}
} // namespace

ArenaDesign Level5Design() {
    ArenaDesign d;
    d.info = &kArenas[5];
    d.scenery = Scenery;
    d.water.deep = Rgb(0xe8430f);
    d.water.shallow = Rgb(0xffa21a);
    d.water.foam = Rgb(0xfff07a);
    d.water.waveHeight = 0.15f;
    d.water.waveSpeed = 0.6f;
    d.lightColor = Rgb(0xffc49a);
    d.lightIntensity = 1.0f;
    d.ambient = Rgb(0x8a5a5a);
    d.lightEuler = {50.0f, 40.0f, 0.0f};
    auto embers = AmbientSpecks(Rgb(0xffb347), Rgb(0xff3d00), 0.4f, engine::render::ParticleBlend::Additive);
    embers.rateOverTime = 24.0f;
    embers.startSizeMin = 0.08f;
    embers.startSizeMax = 0.2f;
    embers.sprite = engine::render::ParticleSprite::Spark;
    d.ambience = embers;
    return d;
}

} // namespace content::arenas
