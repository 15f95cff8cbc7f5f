// RONNY: a blue-grey rhino, broad and heavy, with a big ivory horn on the snout, a small second
// horn, folds of armour-like skin and little upright ears.
#include "fighters/fighter_design.h"

namespace content::fighters {

using engine::render::Rgb;

namespace {
void Features(MeshBuilder& mb, const FighterColors& c, const FighterFrame& f) {
    // Long snout with the horns on top.
    Vec3 snout = f.muzzleCenter + Vec3(0.0f, 0.02f, 0.06f);
    mb.Sphere(snout, Vec3(0.27f, 0.2f, 0.22f), c.muzzle, 12, 8);
    for (float side : {-1.0f, 1.0f})
        mb.Sphere(snout + Vec3(side * 0.09f, -0.02f, 0.2f), Vec3(0.035f, 0.03f, 0.02f), c.nose, 6, 4);
    mb.Push(snout + Vec3(0.0f, 0.14f, 0.08f), Euler(-12.0f, 0.0f, 0.0f)); // up and a little back
    mb.Cylinder(Vec3(0.0f), 0.13f, 0.0f, 0.55f, c.accent, 10);
    mb.Pop();
    mb.Push(snout + Vec3(0.0f, 0.26f, -0.12f), Euler(15.0f, 0.0f, 0.0f));
    mb.Cylinder(Vec3(0.0f), 0.07f, 0.0f, 0.18f, c.accent, 8);
    mb.Pop();
    for (float side : {-1.0f, 1.0f}) {
        mb.Push(f.headCenter + Vec3(side * f.headRadius * 0.62f, f.headRadius * 0.75f, -0.1f),
                Euler(0.0f, 0.0f, side * -15.0f), Vec3(1.0f, 1.0f, 0.6f));
        mb.Cylinder(Vec3(0.0f), 0.1f, 0.03f, 0.2f, c.fur, 8);
        mb.Pop();
    }
    // Skin folds: darker bands across the shoulders and hips.
    for (float y : {0.45f, -0.35f})
        mb.Torus(f.bodyCenter + Vec3(0.0f, f.bodyRadii.y * y, 0.0f),
                 f.bodyRadii.x * (y > 0.0f ? 0.86f : 0.92f), 0.05f, c.belly, 20, 5);
    mb.Capsule(f.bodyCenter + Vec3(0.0f, -f.bodyRadii.y * 0.3f, -f.bodyRadii.z * 0.95f),
               f.bodyCenter + Vec3(0.0f, -f.bodyRadii.y * 0.65f, -f.bodyRadii.z * 1.15f), 0.04f, c.fur, 6);
}
} // namespace

AnimalDesign RonnyDesign() {
    AnimalDesign d;
    d.name = "RONNY";
    d.colors = {Rgb(0x8e9bb0), Rgb(0x75839a), Rgb(0xa6b2c4), Rgb(0x3b4252),
                Rgb(0xd8a7b1), Rgb(0x646f82), Rgb(0x8e9bb0), Rgb(0xf3e9d2)};
    d.shape.bodyWidth = 1.18f;
    d.shape.bodyHeight = 1.05f;
    d.shape.armRadius = 0.17f;
    d.shape.muzzle = false;
    d.shape.headRadius = 0.5f;
    d.shirt = Rgb(0xeb5757);
    d.cap = Rgb(0xf2f2f2);
    d.features = Features;
    return d;
}

} // namespace content::fighters
