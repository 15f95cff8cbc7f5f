// GORILLA: charcoal fur, a big grey face mask with a heavy brow, a silver chest, wide shoulders
// and long thick arms.
#include "fighters/fighter_design.h"

namespace content::fighters {

using engine::render::Rgb;

namespace {
void Features(MeshBuilder& mb, const FighterColors& c, const FighterFrame& f) {
    // Face mask covering the lower face, with a wide mouth area and nostrils.
    mb.Sphere(f.headCenter + Vec3(0.0f, -0.04f, f.headRadius * 0.55f), Vec3(0.4f, 0.34f, 0.3f), c.muzzle, 14,
              9);
    mb.Sphere(f.muzzleCenter + Vec3(0.0f, -0.04f, 0.06f), Vec3(0.27f, 0.16f, 0.15f), c.muzzle, 12, 8);
    for (float side : {-1.0f, 1.0f})
        mb.Sphere(f.muzzleCenter + Vec3(side * 0.06f, 0.06f, 0.19f), Vec3(0.04f, 0.03f, 0.02f), c.nose, 6, 4);
    mb.Box(f.muzzleCenter + Vec3(0.0f, -0.1f, 0.2f), Vec3(0.1f, 0.012f, 0.01f), Rgb(0x2b1d1d));
    // Heavy brow ridge over the eyes.
    mb.Push(f.headCenter + Vec3(0.0f, f.headRadius * 0.36f, f.headRadius * 0.8f), Euler(-15.0f, 0.0f, 0.0f));
    mb.Box(Vec3(0.0f), Vec3(0.34f, 0.05f, 0.07f), c.fur, 0.04f);
    mb.Pop();
    // Small ears and a crest.
    for (float side : {-1.0f, 1.0f})
        mb.Sphere(f.headCenter + Vec3(side * f.headRadius * 1.02f, 0.02f, 0.0f), Vec3(0.06f, 0.1f, 0.08f),
                  c.muzzle, 8, 5);
    mb.Sphere(f.headCenter + Vec3(0.0f, f.headRadius * 0.85f, -0.08f), Vec3(0.2f, 0.14f, 0.26f), c.fur, 10,
              6);
    // Silver chest plates.
    for (float side : {-1.0f, 1.0f})
        mb.Sphere(f.bodyCenter + Vec3(side * 0.18f, f.bodyRadii.y * 0.35f, f.bodyRadii.z * 0.8f),
                  Vec3(0.2f, 0.15f, 0.1f), c.accent, 10, 6);
    // Big shoulders.
    for (float side : {-1.0f, 1.0f})
        mb.Sphere(f.bodyCenter + Vec3(side * f.bodyRadii.x * 0.85f, f.bodyRadii.y * 0.5f, 0.0f), Vec3(0.24f),
                  c.fur, 10, 7);
}
} // namespace

AnimalDesign GorillaDesign() {
    AnimalDesign d;
    d.name = "GORILLA";
    d.colors = {Rgb(0x3b3946), Rgb(0x6b6778), Rgb(0x8d7b72), Rgb(0x2a1f1f),
                Rgb(0x8d7b72), Rgb(0x2a2733), Rgb(0x8d7b72), Rgb(0xa9a6b8)};
    d.shape.bodyWidth = 1.2f;
    d.shape.bodyHeight = 1.05f;
    d.shape.armRadius = 0.2f;
    d.shape.muzzle = false;
    d.shape.cheeks = false;
    d.shape.headRadius = 0.48f;
    d.shirt = Rgb(0xf2994a);
    d.cap = Rgb(0x333333);
    d.features = Features;
    return d;
}

} // namespace content::fighters
