// BUNNY: snow white, very long pink-lined ears, buck teeth and a cotton tail.
#include "fighters/fighter_design.h"

namespace content::fighters {

using engine::render::Rgb;

namespace {
// Describes one fighter: BunnyDesign sets colours and proportions and stores Features as the
// callback that adds ears, teeth and tail at places taken from the frame.
void Features(MeshBuilder& mb, const FighterColors& c, const FighterFrame& f) {
    for (float side : {-1.0f, 1.0f}) {
        mb.Push(f.headCenter + Vec3(side * 0.2f, f.headRadius * 0.85f, -0.05f),
                Euler(-8.0f, 0.0f, side * -12.0f));
        // The ear is centred 0.38 above its pivot with a half-length of 0.44, so its lower end
        // dips 0.06 past the pivot into the head and stays attached when tilted.
        mb.Sphere(Vec3(0.0f, 0.38f, 0.0f), Vec3(0.13f, 0.44f, 0.08f), c.fur, 10, 9);
        mb.Sphere(Vec3(0.0f, 0.38f, 0.05f), Vec3(0.075f, 0.34f, 0.04f), c.earInner, 8, 7);
        mb.Pop();
    }
    // Buck teeth under the nose.
    mb.Box(f.muzzleCenter + Vec3(0.0f, -0.1f, 0.12f), Vec3(0.05f, 0.045f, 0.015f), Rgb(0xffffff), 0.01f);
    // The thin dividing line reaches 0.14 forward, just past the teeth's face at 0.135, so it
    // remains visible.
    mb.Box(f.muzzleCenter + Vec3(0.0f, -0.1f, 0.136f), Vec3(0.004f, 0.045f, 0.004f), Rgb(0xc9c9c9));
    // Cotton tail.
    mb.Sphere(f.bodyCenter + Vec3(0.0f, -f.bodyRadii.y * 0.4f, -f.bodyRadii.z * 0.98f), Vec3(0.17f),
              Rgb(0xffffff), 10, 7);
}
} // namespace

AnimalDesign BunnyDesign() {
    AnimalDesign d;
    d.name = "BUNNY";
    d.colors = {Rgb(0xf5f1f7), Rgb(0xffe4ec), Rgb(0xffffff), Rgb(0xff6f91),
                Rgb(0xff9ab5), Rgb(0xf0dbe4), Rgb(0xffffff), Rgb(0xd8cfe0)};
    d.shape.bodyWidth = 0.94f;
    d.shape.headRadius = 0.5f;
    d.shirt = Rgb(0xbb6bd9);
    d.cap = Rgb(0x56ccf2);
    d.features = Features;
    return d;
}

} // namespace content::fighters
