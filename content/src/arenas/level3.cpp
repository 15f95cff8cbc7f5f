// Level3 TERRA: a flower-shaped garden island, lush green with giant mushrooms and flowers on the
// islets and pine trees beyond; pollen floats in the air.
#include "arenas/arena_design.h"
#include "arenas/props.h"

#include <cmath>

namespace content::arenas {

using engine::Vec3;
using engine::render::Rgb;

namespace {
// Builds a third arena look: Level3Design gathers water, light and pollen settings and stores
// Scenery as the callback that adds the props. Scenery takes only the water depth from info; islet
// and cloud distances are fixed numbers, so a larger arena radius would not push them outwards.
void Scenery(engine::render::MeshBuilder& mb, const ArenaInfo& info) {
    const float sea = -info.waterDepth;
    const uint32_t caps[] = {0xff5a5f, 0xffb347, 0x9b5de5};
    const uint32_t petals[] = {0xff8fab, 0xffffff, 0xffd23f, 0x9bf6ff};
    for (int i = 0; i < 7; ++i) {
        float a = float(i) * 0.9f + 0.3f;
        float dist = 24.0f + float(i % 3) * 6.0f;
        Vec3 at(std::cos(a) * dist, sea, std::sin(a) * dist);
        props::Islet(mb, at, 3.2f, Rgb(0x5fcf6a), Rgb(0x8a6a4a));
        // Cap colour and distance both cycle with i % 3, so a given colour stays at one distance:
        // the first cap colour is at 24.
        props::Mushroom(mb, at + Vec3(-0.5f, 0.4f, 0.0f), 1.6f, Rgb(caps[i % 3]));
        props::Flower(mb, at + Vec3(1.4f, 0.4f, 0.8f), 1.4f, Rgb(petals[i % 4]));
        // The second flower takes the next petal colour, so the pair on an islet differs. The
        // modulo wraps the index: i = 3 uses entries 3 and 0.
        props::Flower(mb, at + Vec3(0.9f, 0.4f, -1.3f), 1.1f, Rgb(petals[(i + 1) % 4]));
        props::Pine(mb, at + Vec3(-1.6f, 0.3f, 1.2f), 1.2f, Rgb(0x2f9e5a));
    }
    for (int i = 0; i < 6; ++i) {
        float a = float(i) * 1.05f;
        props::Cloud(mb, Vec3(std::cos(a) * 72.0f, 17.0f + float(i % 2) * 5.0f, std::sin(a) * 72.0f + 15.0f),
                     1.7f);
    }
    (void)info;
}
} // namespace

ArenaDesign Level3Design() {
    ArenaDesign d;
    d.info = &kArenas[3];
    d.scenery = Scenery;
    d.water.deep = Rgb(0x1a78c9);
    d.water.shallow = Rgb(0x52c7ea);
    d.lightColor = Rgb(0xfff6e0);
    d.ambient = Rgb(0x8fb0c0);
    d.lightEuler = {50.0f, 20.0f, 0.0f};
    d.ambience = AmbientSpecks(Rgb(0xfff59d), Rgb(0xffffff), 0.06f, engine::render::ParticleBlend::Additive);
    return d;
}

} // namespace content::arenas
