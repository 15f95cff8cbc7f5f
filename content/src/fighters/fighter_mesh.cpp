// The common body plan: feet, a round body with a belly patch, stubby arms, a big head with
// eyes, muzzle, nose and blush; then the animal's features and the style on top.
#include "fighters/fighter_mesh.h"

#include "engine/core/math.h"
#include "fighters/styles.h"

namespace content::fighters {

using engine::render::Rgb;

// Builds a fighter's mesh in one pass through a single MeshBuilder: body parts, head, the animal's
// own features and then the style. Vertex counts taken between the steps go into PartRanges, so
// the style can later recolour a part by its slice of vertices. FighterFrame gathers centres and
// radii along the way and hands them to the features callback and the style. Adding or moving a
// shape therefore also changes which slice it belongs to.
Quat Euler(float pitch, float yaw, float roll) {
    return engine::QuatFromEuler(Vec3(pitch, yaw, roll));
}

engine::render::MeshPtr BuildFighterMesh(const AnimalDesign& d, Style style) {
    MeshBuilder mb;
    const FighterColors& c = d.colors;
    const FighterShape& s = d.shape;
    PartRanges parts;

    // --- body -----------------------------------------------------------------------------
    parts.bodyBegin = mb.VertexCount();
    FighterFrame f;
    f.bodyRadii = Vec3(0.56f * s.bodyWidth, 0.55f * s.bodyHeight, 0.48f * s.bodyWidth);
    // The centre rises with the y radius, so the underside stays at 0.22 whatever bodyHeight is:
    // 0.77 - 0.55 by default, 0.7975 - 0.5775 at a height of 1.05.
    f.bodyCenter = Vec3(0.0f, 0.22f + f.bodyRadii.y, 0.0f);
    parts.feetBegin = mb.VertexCount();
    for (float side : {-1.0f, 1.0f})
        mb.Sphere(Vec3(side * 0.27f * s.bodyWidth, 0.13f, 0.06f), Vec3(0.19f, 0.13f, 0.26f), c.feet, 9, 5);
    parts.feetEnd = mb.VertexCount();
    mb.Sphere(f.bodyCenter, f.bodyRadii, c.fur, 14, 9);
    mb.Sphere(f.bodyCenter + Vec3(0.0f, -0.06f, f.bodyRadii.z * 0.42f),
              Vec3(f.bodyRadii.x * 0.72f, f.bodyRadii.y * 0.78f, f.bodyRadii.z * 0.62f), c.belly, 10, 7);
    // Arms hang from the shoulders, slightly forward; hands are round mitts.
    const float shoulderY = f.bodyCenter.y + f.bodyRadii.y * 0.45f;
    parts.armsBegin = mb.VertexCount();
    for (float side : {-1.0f, 1.0f}) {
        Vec3 shoulder(side * f.bodyRadii.x * 0.82f, shoulderY, 0.02f);
        Vec3 hand(side * (f.bodyRadii.x + 0.16f), f.bodyCenter.y - f.bodyRadii.y * 0.35f, 0.16f);
        mb.Capsule(shoulder, hand, s.armRadius, c.fur, 8);
    }
    parts.armsEnd = mb.VertexCount();
    // Hands come after the torso and arms because the shirt recolours everything from bodyBegin up
    // to handsBegin; a hand built earlier would fall inside that span.
    parts.handsBegin = mb.VertexCount();
    for (float side : {-1.0f, 1.0f})
        mb.Sphere(Vec3(side * (f.bodyRadii.x + 0.17f), f.bodyCenter.y - f.bodyRadii.y * 0.42f, 0.17f),
                  Vec3(s.armRadius * 1.25f), c.hands, 8, 5);
    parts.handsEnd = mb.VertexCount();
    parts.bodyEnd = mb.VertexCount();

    // --- head -----------------------------------------------------------------------------
    parts.headBegin = mb.VertexCount();
    f.headRadius = s.headRadius;
    // Hangs the head from its crown, so a smaller head sits higher and the total height stays near
    // 2: radius 0.52 gives a centre of about 1.49, radius 0.48 about 1.53.
    f.headCenter = Vec3(0.0f, 2.0f - s.headRadius * 0.98f, 0.04f);
    mb.Sphere(f.headCenter, Vec3(s.headRadius * 1.06f, s.headRadius, s.headRadius * 0.96f), c.fur, 16, 10);
    const float faceZ = f.headCenter.z + s.headRadius * 0.9f;
    const float eyeY = f.headCenter.y + s.headRadius * 0.12f;
    // Set even when the default muzzle is off, since animals with their own snout place it from
    // this point.
    f.muzzleCenter = Vec3(0.0f, f.headCenter.y - s.headRadius * 0.22f, faceZ - 0.02f);
    f.nose = f.muzzleCenter + Vec3(0.0f, 0.07f, 0.13f);
    // Keep only eye shapes in this range: the zombie style finds one pupil in it by the sign of x
    // and a dark colour.
    parts.eyesBegin = mb.VertexCount();
    for (float side : {-1.0f, 1.0f}) {
        Vec3 eye(side * s.eyeSpacing, eyeY, faceZ - 0.05f);
        mb.Sphere(eye, Vec3(0.105f, 0.125f, 0.07f), Rgb(0xffffff), 8, 5);
        mb.Sphere(eye + Vec3(side * 0.01f, -0.01f, 0.045f), Vec3(0.07f, 0.085f, 0.04f), Rgb(0x1b1530), 8, 5);
        mb.Sphere(eye + Vec3(side * 0.01f - 0.025f, 0.03f, 0.08f), Vec3(0.024f), Rgb(0xffffff), 5, 3);
    }
    parts.eyesEnd = mb.VertexCount();
    if (s.muzzle) {
        mb.Sphere(f.muzzleCenter, Vec3(0.23f, 0.15f, 0.14f), c.muzzle, 10, 6);
        mb.Sphere(f.nose, Vec3(0.075f, 0.055f, 0.05f), c.nose, 8, 6);
        // A small smile under the nose.
        mb.Box(f.muzzleCenter + Vec3(0.0f, -0.055f, 0.135f), Vec3(0.045f, 0.012f, 0.01f), Rgb(0x3a1f1f));
    }
    if (s.cheeks)
        for (float side : {-1.0f, 1.0f})
            mb.Sphere(Vec3(side * (s.eyeSpacing + 0.14f), eyeY - 0.16f, faceZ - 0.12f),
                      Vec3(0.075f, 0.05f, 0.03f), Rgb(0xff8fa3), 6, 4);
    // Called without a check, so a design must set features. Its shapes all count as head
    // vertices, even a tail, so a recolour limited to the body range does not reach them.
    d.features(mb, c, f);
    parts.headEnd = mb.VertexCount();

    ApplyStyle(mb, d, style, f, parts);
    return mb.Build();
}

} // namespace content::fighters
