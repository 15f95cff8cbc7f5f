// KITTY: a lilac-grey tabby with darker head stripes, pointed pink-lined ears, whiskers and a
// curled tail.
#include "fighters/fighter_design.h"

namespace content::fighters {

using engine::render::Rgb;

namespace {
// Adds a cat's parts to the common body and supplies its colours and proportions. The shapes are
// placed from the frame's head, muzzle and body points, so they follow changes in proportion. The
// default muzzle and nose stay on, and the whiskers are set around them.
void Features(MeshBuilder& mb, const FighterColors& c, const FighterFrame& f) {
    for (float side : {-1.0f, 1.0f}) {
        mb.Push(f.headCenter + Vec3(side * f.headRadius * 0.62f, f.headRadius * 0.68f, 0.0f),
                Euler(0.0f, 0.0f, side * -22.0f), Vec3(1.0f, 1.0f, 0.5f));
        mb.Cylinder(Vec3(0.0f), 0.2f, 0.0f, 0.28f, c.fur, 8, true);
        // The inner cone sits forward so that it shows only at the front: before flattening, its
        // base reaches 0.09 + 0.12 = 0.21, just past the outer cone's 0.2.
        mb.Cylinder(Vec3(0.0f, 0.0f, 0.09f), 0.12f, 0.0f, 0.19f, c.earInner, 8, true);
        mb.Pop();
    }
    // Forehead stripes.
    for (int i = -1; i <= 1; ++i) {
        mb.Push(f.headCenter + Vec3(float(i) * 0.12f, f.headRadius * 0.78f, f.headRadius * 0.45f),
                Euler(-50.0f, 0.0f, float(i) * 12.0f));
        mb.Box(Vec3(0.0f), Vec3(0.025f, 0.1f, 0.02f), c.accent, 0.01f);
        mb.Pop();
    }
    // Body stripes round the back.
    for (int i = 0; i < 3; ++i) {
        // Steps down the back at 0.35, 0.05 and -0.25 of the body's y radius from its centre.
        float y = f.bodyCenter.y + f.bodyRadii.y * (0.35f - 0.3f * float(i));
        mb.Push(Vec3(0.0f, y, -f.bodyRadii.z * 0.88f), Euler(0.0f, 0.0f, 0.0f));
        mb.Box(Vec3(0.0f), Vec3(0.22f, 0.035f, 0.06f), c.accent, 0.02f);
        mb.Pop();
    }
    // Whiskers.
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 2; ++i) {
            // The upper whisker rolls by 6 degrees and the lower by -6; multiplying by side
            // mirrors the fan on the other cheek.
            mb.Push(f.muzzleCenter + Vec3(side * 0.3f, 0.02f - 0.05f * float(i), 0.05f),
                    Euler(0.0f, side * 10.0f, side * (6.0f - 12.0f * float(i))));
            mb.Box(Vec3(0.0f), Vec3(0.14f, 0.008f, 0.008f), Rgb(0x4a4458));
            mb.Pop();
        }
    // Tail curling up like a question mark.
    Vec3 base = f.bodyCenter + Vec3(0.0f, -f.bodyRadii.y * 0.5f, -f.bodyRadii.z * 0.9f);
    // Each point builds on the one before, so moving one carries the rest of the tail along and
    // the capsules stay joined.
    Vec3 a = base + Vec3(0.0f, 0.0f, -0.25f);
    Vec3 b = a + Vec3(0.05f, 0.45f, -0.12f);
    Vec3 t = b + Vec3(0.0f, 0.2f, 0.15f);
    mb.Capsule(base, a, 0.07f, c.fur, 8);
    mb.Capsule(a, b, 0.07f, c.fur, 8);
    mb.Capsule(b, t, 0.07f, c.accent, 8);
}
} // namespace

AnimalDesign KittyDesign() {
    AnimalDesign d;
    d.name = "KITTY";
    // Values follow the field order of FighterColors. Belly, muzzle, feet and hands share one
    // colour here, so a style that matches by colour treats them alike within the same range.
    d.colors = {Rgb(0xb7aed1), Rgb(0xf5f0ff), Rgb(0xf5f0ff), Rgb(0xff7aa2),
                Rgb(0xffa6c1), Rgb(0xf5f0ff), Rgb(0xf5f0ff), Rgb(0x7d6fa3)};
    d.shape.bodyWidth = 0.92f;
    d.shape.eyeSpacing = 0.2f;
    d.shirt = Rgb(0xff6fa3);
    d.cap = Rgb(0x6fcf97);
    d.features = Features;
    return d;
}

} // namespace content::fighters
