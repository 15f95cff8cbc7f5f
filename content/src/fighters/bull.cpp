// BULL: red-brown hide, a wide pink snout with nostrils and a gold ring, and big curved horns.
#include "fighters/fighter_design.h"

namespace content::fighters {

using engine::render::Rgb;

namespace {
void Features(MeshBuilder& mb, const FighterColors& c, const FighterFrame& f) {
    // Snout: wide and flat, with two nostrils and a ring.
    Vec3 snout = f.muzzleCenter + Vec3(0.0f, -0.02f, 0.04f);
    mb.Sphere(snout, Vec3(0.3f, 0.18f, 0.16f), c.muzzle, 14, 8);
    for (float side : {-1.0f, 1.0f})
        mb.Sphere(snout + Vec3(side * 0.1f, 0.03f, 0.145f), Vec3(0.045f, 0.035f, 0.02f), c.nose, 6, 4);
    mb.Push(snout + Vec3(0.0f, -0.09f, 0.16f), Euler(90.0f, 0.0f, 0.0f));
    mb.Torus(Vec3(0.0f), 0.07f, 0.018f, Rgb(0xffc94a), 14, 5);
    mb.Pop();
    // Horns: an ivory curve out and up from each side of the head, dark tips.
    for (float side : {-1.0f, 1.0f}) {
        Vec3 root = f.headCenter + Vec3(side * f.headRadius * 0.78f, f.headRadius * 0.5f, 0.0f);
        Vec3 mid = root + Vec3(side * 0.24f, 0.08f, 0.04f);
        Vec3 tip = mid + Vec3(side * 0.1f, 0.24f, 0.06f);
        mb.Capsule(root, mid, 0.085f, c.accent, 8);
        mb.Capsule(mid, tip - Vec3(0.0f, 0.06f, 0.0f), 0.065f, c.accent, 8);
        mb.Sphere(tip - Vec3(0.0f, 0.04f, 0.0f), Vec3(0.05f), Rgb(0x5b4636), 6, 4);
        // Floppy ears below the horns.
        mb.Push(f.headCenter + Vec3(side * f.headRadius * 0.98f, f.headRadius * 0.12f, -0.05f),
                Euler(0.0f, 0.0f, side * 35.0f));
        mb.Sphere(Vec3(0.0f), Vec3(0.16f, 0.07f, 0.09f), c.fur, 8, 5);
        mb.Pop();
    }
    // A tuft of dark hair between the horns.
    mb.Sphere(f.headCenter + Vec3(0.0f, f.headRadius * 0.86f, 0.12f), Vec3(0.16f, 0.1f, 0.12f), Rgb(0x4a2416),
              8, 5);
    // Tail with a tassel.
    Vec3 tail = f.bodyCenter + Vec3(0.0f, -f.bodyRadii.y * 0.2f, -f.bodyRadii.z * 0.95f);
    mb.Capsule(tail, tail + Vec3(0.0f, -0.3f, -0.2f), 0.035f, c.fur, 6);
    mb.Sphere(tail + Vec3(0.0f, -0.34f, -0.22f), Vec3(0.07f, 0.1f, 0.07f), Rgb(0x4a2416), 6, 4);
}
} // namespace

AnimalDesign BullDesign() {
    AnimalDesign d;
    d.name = "BULL";
    d.colors = {Rgb(0xb4532a), Rgb(0xe39a6f), Rgb(0xf4b6a6), Rgb(0x6b2e2e),
                Rgb(0xf4b6a6), Rgb(0x3a2a22), Rgb(0x3a2a22), Rgb(0xf4ead2)};
    d.shape.bodyWidth = 1.12f;
    d.shape.muzzle = false;
    d.shape.armRadius = 0.16f;
    d.shirt = Rgb(0x27ae60);
    d.cap = Rgb(0xeb5757);
    d.features = Features;
    return d;
}

} // namespace content::fighters
