// Style overlays: recolouring of the body plan's parts and a few added pieces per style.
#include "fighters/styles.h"

#include <cmath>

namespace content::fighters {

using engine::render::Mix;
using engine::render::Rgb;

namespace {

bool Near(const Color& a, const Color& b) {
    Color d = a - b;
    return std::abs(d.r) + std::abs(d.g) + std::abs(d.b) < 0.03f;
}

void Clothed(MeshBuilder& mb, const AnimalDesign& d, const FighterFrame& f, const PartRanges& p) {
    const Color shirt = d.shirt;
    const float hem = f.bodyCenter.y - f.bodyRadii.y * 0.35f;
    // Shirt over the upper body and the upper arms (short sleeves); a white band across the chest.
    mb.RecolorRange(p.bodyBegin, p.handsBegin, [&](const Vec3& pos, const Vec3&, const Color& col) {
        if (!(Near(col, d.colors.fur) || Near(col, d.colors.belly)))
            return col;
        const bool arm = std::abs(pos.x) > f.bodyRadii.x * 0.9f;
        if (pos.y < (arm ? f.bodyCenter.y + 0.08f : hem))
            return col;
        bool stripe = !arm && std::abs(pos.y - (f.bodyCenter.y + 0.05f)) < 0.07f;
        return stripe ? Rgb(0xffffff) : shirt;
    });
    // Sneakers.
    mb.RecolorRange(p.feetBegin, p.feetEnd, [&](const Vec3& pos, const Vec3&, const Color& col) {
        if (pos.y > 0.26f || !Near(col, d.colors.feet))
            return col;
        return pos.y < 0.06f ? Rgb(0xf4f4f4) : Rgb(0xe63946);
    });
    // Cap: a dome on the crown and a brim to the front.
    const Vec3 top = f.headCenter + Vec3(0.0f, f.headRadius * 0.62f, 0.0f);
    mb.Sphere(top, Vec3(f.headRadius * 0.86f, f.headRadius * 0.42f, f.headRadius * 0.86f), d.cap, 16, 8);
    mb.Push(top + Vec3(0.0f, -0.02f, f.headRadius * 0.72f), Euler(-8.0f, 0.0f, 0.0f));
    mb.Box(Vec3(0.0f), Vec3(f.headRadius * 0.55f, 0.025f, f.headRadius * 0.42f), d.cap, 0.02f);
    mb.Pop();
    mb.Sphere(top + Vec3(0.0f, f.headRadius * 0.4f, 0.0f), Vec3(0.06f), Rgb(0xffffff), 8, 5);
}

void Ninja(MeshBuilder& mb, const AnimalDesign& d, const FighterFrame& f, const PartRanges& p) {
    const Color suit = Rgb(0x2b2f45);
    const Color suitLight = Rgb(0x3d4463);
    mb.RecolorRange(p.bodyBegin, p.bodyEnd, [&](const Vec3&, const Vec3&, const Color& col) {
        if (Near(col, d.colors.belly))
            return suitLight;
        if (Near(col, d.colors.fur) || Near(col, d.colors.feet))
            return suit;
        return col;
    });
    // Red belt with a knot.
    mb.Torus(Vec3(0.0f, f.bodyCenter.y - f.bodyRadii.y * 0.25f, 0.0f), f.bodyRadii.x * 0.97f, 0.06f,
             Rgb(0xe63946), 20, 6);
    mb.Sphere(Vec3(0.12f, f.bodyCenter.y - f.bodyRadii.y * 0.25f, f.bodyRadii.z * 0.95f), Vec3(0.07f),
              Rgb(0xc1121f), 8, 5);
    // Face mask over the lower face and a headband above the eyes, tails flying back.
    const float bandY = f.headCenter.y + f.headRadius * 0.36f;
    mb.Push(Vec3(0.0f, bandY, f.headCenter.z), engine::IdentityQuat(), Vec3(1.06f, 1.0f, 0.98f));
    mb.Torus(Vec3(0.0f), f.headRadius * 0.93f, 0.055f, Rgb(0xe63946), 22, 6);
    mb.Pop();
    mb.Box(Vec3(0.0f, bandY, f.headCenter.z + f.headRadius * 0.97f), Vec3(0.07f, 0.05f, 0.02f),
           Rgb(0xffd166));
    for (float side : {-1.0f, 1.0f})
        mb.Capsule(Vec3(side * 0.05f, bandY, f.headCenter.z - f.headRadius * 0.95f),
                   Vec3(side * 0.22f, bandY - 0.25f, f.headCenter.z - f.headRadius * 1.5f), 0.045f,
                   Rgb(0xe63946), 6);
    mb.RecolorRange(p.headBegin, p.headEnd, [&](const Vec3& pos, const Vec3&, const Color& col) {
        // The mask covers the muzzle area but leaves the nose and eyes.
        if (Near(col, d.colors.muzzle) && pos.y < f.muzzleCenter.y + 0.02f)
            return suit;
        return col;
    });
}

void Zombie(MeshBuilder& mb, const AnimalDesign& d, const FighterFrame& f, const PartRanges& p) {
    const Color green = Rgb(0x8ee07a);
    mb.Recolor(p.bodyBegin, [&](const Vec3&, const Vec3&, const Color& col) {
        if (Near(col, d.colors.fur) || Near(col, d.colors.accent))
            return Mix(col, green, 0.72f);
        if (Near(col, d.colors.belly) || Near(col, d.colors.muzzle) || Near(col, d.colors.hands) ||
            Near(col, d.colors.feet))
            return Mix(col, Rgb(0xc5e1a5), 0.6f);
        if (Near(col, Rgb(0xff8fa3)))
            return Rgb(0x7cb342); // blush turns sickly
        return col;
    });
    // One blank eye: the right pupil turns pale.
    mb.RecolorRange(p.eyesBegin, p.eyesEnd, [&](const Vec3& pos, const Vec3&, const Color& col) {
        if (pos.x < 0.0f && col.r < 0.2f && col.b < 0.3f)
            return Rgb(0xd7e8c8);
        return col;
    });
    // Patches sewn on the belly and a shoulder, a stitched scar on the head.
    mb.Push(f.bodyCenter + Vec3(0.2f, 0.08f, f.bodyRadii.z * 0.9f), Euler(-10.0f, 15.0f, 12.0f));
    mb.Box(Vec3(0.0f), Vec3(0.13f, 0.11f, 0.03f), Rgb(0x8e6ccf), 0.015f);
    for (int i = -1; i <= 1; ++i)
        mb.Box(Vec3(float(i) * 0.07f, 0.11f, 0.03f), Vec3(0.012f, 0.035f, 0.012f), Rgb(0x2b2b2b));
    mb.Pop();
    mb.Push(f.bodyCenter + Vec3(-f.bodyRadii.x * 0.75f, f.bodyRadii.y * 0.45f, f.bodyRadii.z * 0.35f),
            Euler(0.0f, -50.0f, 20.0f));
    mb.Box(Vec3(0.0f), Vec3(0.1f, 0.1f, 0.03f), Rgb(0x8d6e63), 0.015f);
    mb.Pop();
    const Vec3 scar = f.headCenter + Vec3(0.22f, f.headRadius * 0.72f, f.headRadius * 0.45f);
    mb.Push(scar, Euler(-35.0f, 25.0f, 30.0f));
    mb.Box(Vec3(0.0f), Vec3(0.16f, 0.015f, 0.015f), Rgb(0x3e2723));
    for (int i = -2; i <= 2; ++i)
        mb.Box(Vec3(float(i) * 0.06f, 0.0f, 0.0f), Vec3(0.01f, 0.045f, 0.015f), Rgb(0x3e2723));
    mb.Pop();
    // A bandage round the left arm.
    mb.Torus(Vec3(-(f.bodyRadii.x + 0.1f), f.bodyCenter.y, 0.1f), d.shape.armRadius * 1.05f, 0.04f,
             Rgb(0xf1f1e6), 12, 5);
}

} // namespace

void ApplyStyle(MeshBuilder& mb, const AnimalDesign& design, Style style, const FighterFrame& frame,
                const PartRanges& parts) {
    switch (style) {
    case Style::Normal:
        break;
    case Style::Clothed:
        Clothed(mb, design, frame, parts);
        break;
    case Style::Ninja:
        Ninja(mb, design, frame, parts);
        break;
    case Style::Zombie:
        Zombie(mb, design, frame, parts);
        break;
    }
}

} // namespace content::fighters
