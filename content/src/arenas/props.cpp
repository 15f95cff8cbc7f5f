// The scenery library: low-poly pieces in bright flat colours.
#include "arenas/props.h"

#include "engine/core/math.h"

#include <cmath>

namespace content::arenas::props {

using engine::render::Mix;
using engine::render::Rgb;

namespace {
// Builds scenery pieces from a few primitives, adding the shapes straight to the caller's
// MeshBuilder and keeping nothing between calls. Pieces that turn or tilt push a transform, build
// around a local origin and pop it again; the others add offsets to the given point. Each Push
// needs its Pop, or shapes added later would inherit the transform. Offsets and sizes are
// multiples of s, so a piece grows evenly from its point; Islet takes a radius instead and keeps
// fixed heights. Angles passed to this helper are in degrees, while cos and sin loops use radians.
engine::Quat Euler(float p, float y, float r) {
    return engine::QuatFromEuler(Vec3(p, y, r));
}
} // namespace

// The side wall runs from 1.2 below the point to 0.2 above it, and the flattened sphere crests at
// 0.55 whatever the radius. Props placed 0.3 to 0.4 up near the middle are therefore slightly sunk
// into the dome instead of hovering.
void Islet(MeshBuilder& mb, const Vec3& at, float radius, const Color& top, const Color& side) {
    mb.Cylinder(at + Vec3(0.0f, -1.2f, 0.0f), radius * 1.05f, radius, 1.4f, side, 12, true);
    mb.Sphere(at + Vec3(0.0f, 0.2f, 0.0f), Vec3(radius * 0.98f, 0.35f, radius * 0.98f), top, 12, 5);
}

// Stacks seven trunk pieces while p climbs, then uses the final p as the crown for leaves and
// fruit. The trunk rises 7 * 0.55 = 3.85 times s.
void Palm(MeshBuilder& mb, const Vec3& at, float s, float lean) {
    const Color trunk = Rgb(0xb7814f), trunkDark = Rgb(0x8f5f38), leaf = Rgb(0x3fbf5a),
                leafDark = Rgb(0x2e9a47);
    Vec3 p = at;
    Vec3 step(lean * 0.12f * s, 0.55f * s, 0.0f);
    for (int i = 0; i < 7; ++i) {
        // Each piece narrows towards its top, and the next starts a little wider than that top:
        // 0.2 shrinks to 0.17, then 0.19 follows. This gives the trunk its ridges.
        mb.Cylinder(p, 0.2f * s * (1.0f - 0.05f * float(i)), 0.17f * s * (1.0f - 0.05f * float(i)), 0.55f * s,
                    i % 2 ? trunk : trunkDark, 7, true);
        p += step;
        // Growing the sideways step by 15% each time bends the trunk progressively; a constant
        // step would give a straight slant. With lean 0 the trunk stays vertical.
        step.x *= 1.15f;
    }
    for (int i = 0; i < 6; ++i) {
        float yaw = float(i) * 60.0f + 15.0f;
        // The outer transform moves to the crown and turns by the leaf's yaw; the inner one then
        // moves out along that direction and tilts the leaf. Both must be popped before the next
        // pass, or the next leaf would start from this leaf's frame.
        mb.Push(p, Euler(0.0f, yaw, 0.0f));
        mb.Push(Vec3(0.0f, 0.0f, 0.9f * s), Euler(25.0f, 0.0f, 0.0f));
        mb.Sphere(Vec3(0.0f), Vec3(0.32f * s, 0.06f * s, 1.0f * s), i % 2 ? leaf : leafDark, 8, 4);
        mb.Pop();
        mb.Pop();
    }
    for (int i = 0; i < 3; ++i)
        mb.Sphere(
            p + Vec3(std::cos(float(i) * 2.1f) * 0.2f * s, -0.15f * s, std::sin(float(i) * 2.1f) * 0.2f * s),
            Vec3(0.14f * s), Rgb(0x7a4b2a), 6, 4);
}

// The turn is derived from the scale, so rocks of different sizes look different without any
// random numbers: s = 1 turns 57 degrees, s = 0.7 about 40. Rocks of equal size face the same way.
void Rock(MeshBuilder& mb, const Vec3& at, float s, const Color& color) {
    mb.Push(at, Euler(0.0f, s * 57.0f, 8.0f));
    mb.Sphere(Vec3(0.0f, 0.2f * s, 0.0f), Vec3(0.9f * s, 0.6f * s, 0.75f * s), color, 7, 4);
    mb.Sphere(Vec3(0.6f * s, 0.05f * s, 0.3f * s), Vec3(0.45f * s, 0.35f * s, 0.4f * s),
              Mix(color, Rgb(0xffffff), 0.1f), 6, 4);
    mb.Pop();
}

// Unlike the standing pieces, the cloud is centred on its point and hangs below it by 1.3 * s. It
// is lopsided, reaching 3.5 * s to one side and 3.8 * s to the other.
void Cloud(MeshBuilder& mb, const Vec3& at, float s) {
    const Color white = Rgb(0xffffff), shade = Rgb(0xe6f0ff);
    mb.Sphere(at, Vec3(2.2f * s, 1.3f * s, 1.6f * s), white, 8, 5);
    mb.Sphere(at + Vec3(-2.0f * s, -0.4f * s, 0.2f * s), Vec3(1.5f * s, 0.9f * s, 1.2f * s), shade, 7, 4);
    mb.Sphere(at + Vec3(2.1f * s, -0.3f * s, -0.1f * s), Vec3(1.7f * s, 1.0f * s, 1.3f * s), white, 7, 4);
    mb.Sphere(at + Vec3(0.6f * s, 0.9f * s, 0.0f), Vec3(1.3f * s, 0.9f * s, 1.1f * s), white, 7, 4);
}

void Tombstone(MeshBuilder& mb, const Vec3& at, float s, float tilt) {
    const Color stone = Rgb(0x9aa0b5), dark = Rgb(0x6f7489);
    // One value drives all three angles: a tilt of 8 gives 8, 16 and 4 degrees, while 0 leaves the
    // stone upright and facing straight ahead.
    mb.Push(at, Euler(tilt, tilt * 2.0f, tilt * 0.5f));
    mb.Box(Vec3(0.0f, 0.6f * s, 0.0f), Vec3(0.45f * s, 0.6f * s, 0.14f * s), stone, 0.05f * s);
    mb.Cylinder(Vec3(0.0f, 1.2f * s, -0.14f * s), 0.45f * s, 0.45f * s, 0.28f * s, stone, 12);
    // The two bars of the cross are centred at 0.15 * s, just beyond the slab's face at 0.14 * s,
    // so they stand out from the stone instead of being buried in it.
    mb.Box(Vec3(0.0f, 0.85f * s, 0.15f * s), Vec3(0.05f * s, 0.25f * s, 0.01f * s), dark);
    mb.Box(Vec3(0.0f, 0.9f * s, 0.15f * s), Vec3(0.18f * s, 0.05f * s, 0.01f * s), dark);
    mb.Pop();
}

void Pumpkin(MeshBuilder& mb, const Vec3& at, float s) {
    const Color orange = Rgb(0xff8c1a), deep = Rgb(0xe5680c);
    // Five lobes sit 72 degrees apart and overlap into a ribbed body. With an odd count the
    // colours cannot alternate all the way round: lobes 4 and 0 are neighbours and both use the
    // deeper orange.
    for (int i = 0; i < 5; ++i) {
        float a = float(i) / 5.0f * 6.2831853f;
        mb.Sphere(at + Vec3(std::cos(a) * 0.18f * s, 0.4f * s, std::sin(a) * 0.18f * s),
                  Vec3(0.32f * s, 0.38f * s, 0.32f * s), i % 2 ? orange : deep, 9, 6);
    }
    mb.Cylinder(at + Vec3(0.0f, 0.72f * s, 0.0f), 0.06f * s, 0.04f * s, 0.2f * s, Rgb(0x4e7a2a), 6);
    // Glowing carved eyes.
    for (float side : {-1.0f, 1.0f})
        mb.Sphere(at + Vec3(side * 0.14f * s, 0.48f * s, 0.45f * s), Vec3(0.07f * s, 0.06f * s, 0.03f * s),
                  Rgb(0xfff176), 6, 4);
}

void DeadTree(MeshBuilder& mb, const Vec3& at, float s) {
    const Color bark = Rgb(0x4a3b5c);
    mb.Cylinder(at, 0.25f * s, 0.12f * s, 2.4f * s, bark, 7, true);
    // Branches start on the trunk's axis, below its top at 2.4 * s, so their lower ends are hidden
    // inside the wood and no gap shows at the joints.
    mb.Capsule(at + Vec3(0.0f, 1.6f * s, 0.0f), at + Vec3(0.8f * s, 2.4f * s, 0.1f * s), 0.08f * s, bark, 6);
    mb.Capsule(at + Vec3(0.0f, 1.2f * s, 0.0f), at + Vec3(-0.7f * s, 1.9f * s, -0.2f * s), 0.07f * s, bark,
               6);
    mb.Capsule(at + Vec3(0.0f, 2.3f * s, 0.0f), at + Vec3(-0.3f * s, 3.0f * s, 0.2f * s), 0.06f * s, bark, 6);
}

void Cactus(MeshBuilder& mb, const Vec3& at, float s) {
    const Color green = Rgb(0x43b649), dark = Rgb(0x2f8f3a);
    mb.Capsule(at, at + Vec3(0.0f, 2.2f * s, 0.0f), 0.32f * s, green, 10);
    // Each arm is two capsules meeting at a shared elbow point with equal radii, so their round
    // ends close the bend. Move the elbow in both calls together.
    mb.Capsule(at + Vec3(0.3f * s, 1.1f * s, 0.0f), at + Vec3(0.75f * s, 1.2f * s, 0.0f), 0.18f * s, dark, 8);
    mb.Capsule(at + Vec3(0.75f * s, 1.2f * s, 0.0f), at + Vec3(0.75f * s, 1.8f * s, 0.0f), 0.18f * s, dark,
               8);
    mb.Capsule(at + Vec3(-0.3f * s, 0.8f * s, 0.0f), at + Vec3(-0.65f * s, 0.9f * s, 0.0f), 0.16f * s, dark,
               8);
    mb.Capsule(at + Vec3(-0.65f * s, 0.9f * s, 0.0f), at + Vec3(-0.65f * s, 1.4f * s, 0.0f), 0.16f * s, dark,
               8);
    // The trunk's round end reaches 2.2 + 0.32 = 2.52 times s, so the blossom at 2.55 sits right
    // on the tip.
    mb.Sphere(at + Vec3(0.0f, 2.55f * s, 0.0f), Vec3(0.14f * s), Rgb(0xff6fa3), 6, 4);
}

void Mushroom(MeshBuilder& mb, const Vec3& at, float s, const Color& cap) {
    mb.Cylinder(at, 0.28f * s, 0.22f * s, 0.9f * s, Rgb(0xfff3e0), 10);
    // The cap's lower edge drops to 0.45 * s and encloses the stem's top at 0.9 * s, hiding the
    // join.
    mb.Sphere(at + Vec3(0.0f, 0.95f * s, 0.0f), Vec3(0.8f * s, 0.5f * s, 0.8f * s), cap, 12, 7);
    for (int i = 0; i < 5; ++i) {
        float a = float(i) * 1.3f;
        mb.Sphere(at + Vec3(std::cos(a) * 0.45f * s, 1.25f * s, std::sin(a) * 0.45f * s),
                  Vec3(0.11f * s, 0.06f * s, 0.11f * s), Rgb(0xffffff), 6, 4);
    }
}

void Flower(MeshBuilder& mb, const Vec3& at, float s, const Color& petals) {
    mb.Cylinder(at, 0.04f * s, 0.03f * s, 0.8f * s, Rgb(0x3c9d4e), 5);
    // The head is 0.05 * s above the stem's end, which matches the petals' half-thickness, so
    // their undersides meet the stem. The yellow centre fills the small gap the petals leave in
    // the middle.
    Vec3 head = at + Vec3(0.0f, 0.85f * s, 0.0f);
    for (int i = 0; i < 5; ++i) {
        float a = float(i) / 5.0f * 6.2831853f;
        mb.Sphere(head + Vec3(std::cos(a) * 0.16f * s, 0.0f, std::sin(a) * 0.16f * s),
                  Vec3(0.13f * s, 0.05f * s, 0.13f * s), petals, 7, 4);
    }
    mb.Sphere(head + Vec3(0.0f, 0.03f * s, 0.0f), Vec3(0.09f * s), Rgb(0xffd23f), 6, 4);
}

void Iceberg(MeshBuilder& mb, const Vec3& at, float s) {
    const Color ice = Rgb(0xe8f8ff), blue = Rgb(0xa8dcf5);
    // The base starts 0.8 * s under the point, so an iceberg placed at sea level has its foot
    // below the water. The two peaks then reach 3.0 and 2.1 times s.
    mb.Cylinder(at + Vec3(0.0f, -0.8f * s, 0.0f), 1.6f * s, 0.9f * s, 2.0f * s, blue, 6, true);
    mb.Cylinder(at + Vec3(0.3f * s, 1.2f * s, 0.0f), 0.9f * s, 0.0f, 1.8f * s, ice, 5, true);
    mb.Cylinder(at + Vec3(-0.6f * s, 1.0f * s, 0.4f * s), 0.6f * s, 0.0f, 1.1f * s, ice, 5, true);
}

void Crystal(MeshBuilder& mb, const Vec3& at, float s, const Color& color) {
    // As with Rock, the turn comes from the scale: s = 1 gives 40 degrees and s = 1.3 gives 52.
    mb.Push(at, Euler(8.0f, s * 40.0f, -6.0f));
    mb.Cylinder(Vec3(0.0f), 0.3f * s, 0.3f * s, 1.2f * s, color, 6, true, false);
    // The tip starts where the shaft ends, at 1.2 * s, with the same radius; change both together
    // to keep the edges joined.
    mb.Cylinder(Vec3(0.0f, 1.2f * s, 0.0f), 0.3f * s, 0.0f, 0.5f * s, Mix(color, Rgb(0xffffff), 0.35f), 6,
                true);
    mb.Pop();
}

void LavaRock(MeshBuilder& mb, const Vec3& at, float s) {
    // The column ends at -0.5 + 2.6 = 2.1 times s, exactly where the bright ball is centred, so
    // only the ball's upper half shows, as a glowing dome.
    mb.Cylinder(at + Vec3(0.0f, -0.5f * s, 0.0f), 1.0f * s, 0.35f * s, 2.6f * s, Rgb(0x3b2623), 6, true);
    mb.Sphere(at + Vec3(0.0f, 2.1f * s, 0.0f), Vec3(0.3f * s), Rgb(0xff7a1a), 6, 4);
}

void Volcano(MeshBuilder& mb, const Vec3& at, float s) {
    mb.Cylinder(at, 9.0f * s, 2.2f * s, 8.0f * s, Rgb(0x4a2f2a), 12, true);
    // The glowing rim starts 0.1 * s below the cone's top and is slightly wider than the cone
    // there, so it wraps the edge without a gap.
    mb.Cylinder(at + Vec3(0.0f, 7.9f * s, 0.0f), 2.3f * s, 1.8f * s, 0.3f * s, Rgb(0xff5a1f), 12, true);
    for (int i = 0; i < 6; ++i) {
        float a = float(i) * 1.05f;
        Vec3 top = at + Vec3(std::cos(a) * 2.0f * s, 7.8f * s, std::sin(a) * 2.0f * s);
        mb.Capsule(top, top + Vec3(std::cos(a) * 3.5f * s, -5.0f * s, std::sin(a) * 3.5f * s), 0.35f * s,
                   Rgb(0xff8a1f), 6);
    }
}

void Pine(MeshBuilder& mb, const Vec3& at, float s, const Color& needles) {
    mb.Cylinder(at, 0.2f * s, 0.16f * s, 0.8f * s, Rgb(0x7a5233), 6, true);
    // Each tier starts 0.7 * s higher and is narrower, with radii 1.1, 0.82 and 0.54 times s. A
    // tier is 1.3 * s tall, so it overlaps the next one and hides the trunk between them. The
    // white cone added last does not depend on the needle colour.
    for (int i = 0; i < 3; ++i)
        mb.Cylinder(at + Vec3(0.0f, (0.6f + 0.7f * float(i)) * s, 0.0f), (1.1f - 0.28f * float(i)) * s, 0.0f,
                    1.3f * s, i % 2 ? Mix(needles, Rgb(0xffffff), 0.15f) : needles, 8, true);
    mb.Cylinder(at + Vec3(0.0f, 2.35f * s, 0.0f), 0.5f * s, 0.0f, 0.5f * s, Rgb(0xffffff), 8, true);
}

} // namespace content::arenas::props
