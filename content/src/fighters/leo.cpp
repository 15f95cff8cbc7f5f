// LEO: a golden lion with a big ring of mane round the face, small round ears and a tufted tail.
#include "fighters/fighter_design.h"

#include <cmath>

namespace content::fighters {

using engine::render::Rgb;

namespace {
// Surrounds the lion's head with a mane, adds ears and a tufted tail, and supplies the matching
// design. The mane is sized from the head radius, so it follows the head's proportions, while the
// default muzzle and nose stay in place.
void Features(MeshBuilder& mb, const FighterColors& c, const FighterFrame& f) {
    // Mane: two rings of puffs round the face, behind its front.
    const int puffs = 12;
    for (int ring = 0; ring < 2; ++ring) {
        float r = f.headRadius * (ring == 0 ? 0.98f : 0.8f);
        float z = f.headCenter.z + (ring == 0 ? -0.02f : -0.22f);
        for (int i = 0; i < puffs; ++i) {
            // Angle 0 is the top of the head and puffs are 30 degrees apart. The second ring is
            // turned by half a step, so its first puff sits at 15 degrees and fills a gap in the
            // first ring.
            float a = (float(i) + 0.5f * float(ring)) / float(puffs) * 6.2831853f;
            Vec3 p(std::sin(a) * r, f.headCenter.y + std::cos(a) * r * 0.98f, z);
            // The two colours alternate all the way round only because the number of puffs is
            // even; an odd count would put two alike side by side at the top.
            Color col = (i + ring) % 2 == 0 ? c.accent : Rgb(0xd9772b);
            mb.Sphere(p, Vec3(0.2f, 0.2f, 0.16f), col, 7, 5);
        }
    }
    // A flat disc behind both rings closes the middle of the mane when seen from the back.
    mb.Sphere(Vec3(0.0f, f.headCenter.y, f.headCenter.z - 0.3f), Vec3(0.5f, 0.5f, 0.2f), c.accent, 10, 6);
    for (float side : {-1.0f, 1.0f}) {
        Vec3 ear = f.headCenter + Vec3(side * f.headRadius * 0.62f, f.headRadius * 0.78f, 0.06f);
        mb.Sphere(ear, Vec3(0.11f, 0.1f, 0.06f), c.fur, 8, 5);
        mb.Sphere(ear + Vec3(0.0f, 0.0f, 0.04f), Vec3(0.06f, 0.055f, 0.03f), c.earInner, 6, 4);
    }
    Vec3 tail = f.bodyCenter + Vec3(0.0f, -f.bodyRadii.y * 0.4f, -f.bodyRadii.z * 0.95f);
    mb.Capsule(tail, tail + Vec3(0.0f, 0.25f, -0.35f), 0.045f, c.fur, 6);
    // The tuft is centred slightly beyond the capsule's end at (0.25, -0.35), so it covers the
    // tip.
    mb.Sphere(tail + Vec3(0.0f, 0.3f, -0.4f), Vec3(0.1f, 0.12f, 0.1f), c.accent, 8, 5);
}
} // namespace

AnimalDesign LeoDesign() {
    AnimalDesign d;
    d.name = "LEO";
    d.colors = {Rgb(0xf5b942), Rgb(0xffe3a3), Rgb(0xfff0cf), Rgb(0x5a3420),
                Rgb(0xf7a1a1), Rgb(0xd9952a), Rgb(0xf5b942), Rgb(0xb8541f)};
    d.shape.headRadius = 0.48f;
    d.shirt = Rgb(0x9b51e0);
    d.cap = Rgb(0xeb5757);
    d.features = Features;
    return d;
}

} // namespace content::fighters
