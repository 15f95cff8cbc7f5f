// PUPPY: a cream pup with long brown floppy ears, a brown patch round one eye, a pink tongue and
// a wagging-up tail.
#include "fighters/fighter_design.h"

namespace content::fighters {

using engine::render::Rgb;

namespace {
void Features(MeshBuilder& mb, const FighterColors& c, const FighterFrame& f) {
    for (float side : {-1.0f, 1.0f}) {
        mb.Push(f.headCenter + Vec3(side * f.headRadius * 0.92f, f.headRadius * 0.35f, -0.02f),
                Euler(0.0f, 0.0f, side * 18.0f));
        mb.Sphere(Vec3(0.0f, -0.22f, 0.0f), Vec3(0.12f, 0.3f, 0.18f), c.accent, 10, 7);
        mb.Pop();
    }
    // Eye patch on the left eye.
    mb.Sphere(f.headCenter + Vec3(-0.2f, f.headRadius * 0.14f, f.headRadius * 0.8f),
              Vec3(0.17f, 0.17f, 0.08f), c.accent, 10, 6);
    // Tongue.
    mb.Push(f.muzzleCenter + Vec3(0.04f, -0.1f, 0.1f), Euler(25.0f, 0.0f, 0.0f));
    mb.Sphere(Vec3(0.0f), Vec3(0.07f, 0.03f, 0.08f), Rgb(0xff6b81), 8, 5);
    mb.Pop();
    // Spot on the back and a tail pointing up.
    mb.Sphere(f.bodyCenter + Vec3(0.18f, 0.1f, -f.bodyRadii.z * 0.85f), Vec3(0.2f, 0.18f, 0.1f), c.accent, 8,
              6);
    Vec3 tail = f.bodyCenter + Vec3(0.0f, -f.bodyRadii.y * 0.3f, -f.bodyRadii.z * 0.95f);
    mb.Capsule(tail, tail + Vec3(0.0f, 0.32f, -0.18f), 0.06f, c.fur, 6);
}
} // namespace

AnimalDesign PuppyDesign() {
    AnimalDesign d;
    d.name = "PUPPY";
    d.colors = {Rgb(0xf3dcb8), Rgb(0xfff6e6), Rgb(0xfff6e6), Rgb(0x2b1b17),
                Rgb(0xffb3b3), Rgb(0x9a5b34), Rgb(0xfff6e6), Rgb(0x9a5b34)};
    d.shirt = Rgb(0xf2c94c);
    d.cap = Rgb(0x2f80ed);
    d.features = Features;
    return d;
}

} // namespace content::fighters
