// BEAR: warm brown, round ears with pink insides, a cream muzzle and a stubby tail.
#include "fighters/fighter_design.h"

namespace content::fighters {

using engine::render::Rgb;

namespace {
// Describes one fighter: BearDesign fills in name, colours and body width and stores Features as
// the callback that adds ears, brows and tail. Their positions are derived from the frame's head
// and body measures, so they follow a change in proportions, while their own sizes are fixed.
void Features(MeshBuilder& mb, const FighterColors& c, const FighterFrame& f) {
    for (float side : {-1.0f, 1.0f}) {
        Vec3 ear = f.headCenter + Vec3(side * f.headRadius * 0.72f, f.headRadius * 0.72f, -0.04f);
        mb.Sphere(ear, Vec3(0.17f, 0.16f, 0.1f), c.fur, 10, 7);
        mb.Sphere(ear + Vec3(0.0f, -0.01f, 0.06f), Vec3(0.1f, 0.09f, 0.05f), c.earInner, 8, 5);
    }
    // Brows give the bear its grumpy-cute look.
    for (float side : {-1.0f, 1.0f}) {
        // The side factor flips both the offset and the roll, which keeps the brows mirrored.
        mb.Push(f.headCenter + Vec3(side * 0.2f, f.headRadius * 0.42f, f.headRadius * 0.84f),
                Euler(0.0f, 0.0f, side * -12.0f));
        mb.Box(Vec3(0.0f), Vec3(0.08f, 0.02f, 0.02f), c.accent, 0.01f);
        mb.Pop();
    }
    mb.Sphere(f.bodyCenter + Vec3(0.0f, -f.bodyRadii.y * 0.5f, -f.bodyRadii.z * 0.95f), Vec3(0.13f), c.fur, 8,
              6);
}
} // namespace

AnimalDesign BearDesign() {
    AnimalDesign d;
    d.name = "BEAR";
    // These colours are matched to the fields of FighterColors by position, so keep the order.
    d.colors = {Rgb(0xa0612e), Rgb(0xe8bf8a), Rgb(0xf1d3a8), Rgb(0x3b2314),
                Rgb(0xf2a0a8), Rgb(0x7a4621), Rgb(0x8a5228), Rgb(0x5c3418)};
    d.shape.bodyWidth = 1.08f;
    d.shirt = Rgb(0x2f80ed);
    d.cap = Rgb(0xf2c94c);
    d.features = Features;
    return d;
}

} // namespace content::fighters
