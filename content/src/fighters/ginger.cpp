// GINGER: a bright orange fox with a pointed white muzzle, tall dark-tipped ears and a big bushy
// tail with a white tip.
#include "fighters/fighter_design.h"

namespace content::fighters {

using engine::render::Rgb;

namespace {
void Features(MeshBuilder& mb, const FighterColors& c, const FighterFrame& f) {
    // Pointed snout: a cone forward with a black nose at its tip.
    mb.Push(f.muzzleCenter + Vec3(0.0f, 0.0f, -0.02f), Euler(90.0f, 0.0f, 0.0f));
    mb.Cylinder(Vec3(0.0f), 0.2f, 0.05f, 0.3f, c.muzzle, 12);
    mb.Pop();
    mb.Sphere(f.muzzleCenter + Vec3(0.0f, 0.0f, 0.3f), Vec3(0.065f, 0.055f, 0.05f), c.nose, 8, 5);
    // White cheek fluff.
    for (float side : {-1.0f, 1.0f})
        mb.Sphere(f.headCenter +
                      Vec3(side * f.headRadius * 0.72f, -f.headRadius * 0.3f, f.headRadius * 0.35f),
                  Vec3(0.18f, 0.13f, 0.14f), c.belly, 8, 6);
    // Tall triangular ears with black tips.
    for (float side : {-1.0f, 1.0f}) {
        mb.Push(f.headCenter + Vec3(side * f.headRadius * 0.5f, f.headRadius * 0.72f, -0.02f),
                Euler(0.0f, 0.0f, side * -18.0f), Vec3(1.0f, 1.0f, 0.45f));
        mb.Cylinder(Vec3(0.0f), 0.2f, 0.0f, 0.32f, c.fur, 8, true);
        mb.Cylinder(Vec3(0.0f, 0.22f, 0.0f), 0.08f, 0.0f, 0.12f, c.accent, 8, true);
        mb.Cylinder(Vec3(0.0f, 0.0f, 0.08f), 0.12f, 0.0f, 0.2f, c.earInner, 8, true);
        mb.Pop();
    }
    // Bushy tail curling up behind.
    Vec3 base = f.bodyCenter + Vec3(0.0f, -f.bodyRadii.y * 0.3f, -f.bodyRadii.z * 0.85f);
    mb.Push(base, Euler(35.0f, 0.0f, 0.0f)); // tilts the tail up behind
    mb.Sphere(Vec3(0.0f, 0.0f, -0.3f), Vec3(0.22f, 0.22f, 0.4f), c.fur, 10, 8);
    mb.Sphere(Vec3(0.0f, 0.0f, -0.68f), Vec3(0.16f, 0.16f, 0.16f), c.belly, 8, 6);
    mb.Pop();
}
} // namespace

AnimalDesign GingerDesign() {
    AnimalDesign d;
    d.name = "GINGER";
    d.colors = {Rgb(0xf47a20), Rgb(0xfff3e6), Rgb(0xfff3e6), Rgb(0x231815),
                Rgb(0xffd1b3), Rgb(0x3b2418), Rgb(0x3b2418), Rgb(0x2b1a12)};
    d.shape.bodyWidth = 0.92f;
    d.shape.muzzle = false;
    d.shape.eyeSpacing = 0.2f;
    d.shirt = Rgb(0x219653);
    d.cap = Rgb(0x2d9cdb);
    d.features = Features;
    return d;
}

} // namespace content::fighters
