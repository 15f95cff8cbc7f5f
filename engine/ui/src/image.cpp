// Images and the shapes pictures are drawn with.
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// Draws an image's picture as painter calls. Image::Paint settles the rectangle, tint and outline,
// then PaintPicture draws either the texture or one of the built-in shapes, handing the longer
// ones to helpers. Shape points are fractions of the rectangle, so each shape scales with its
// widget, and y grows downwards throughout. Painter calls are made back to front, since later ones
// cover earlier ones.
constexpr float kPi = 3.14159265f;

// Centres the largest square that fits, so marks are not stretched: a 200x100 rectangle gives a
// 100x100 square starting 50 in from the left.
Rect FitSquare(const Rect& r) {
    const float side = std::min(r.Width(), r.Height());
    const Vec2 c = r.Center();
    return {c - Vec2(side * 0.5f), c + Vec2(side * 0.5f)};
}

// Fractions run from the top left corner and are not clamped; the pennant's rod uses -0.08 and
// 1.08 to stick out on both sides.
Vec2 At(const Rect& r, float fx, float fy) {
    return r.min + r.Size() * Vec2(fx, fy);
}

Color Shade(const Color& c, float k) {
    return Color(Vec3(c) * k, c.a);
}

void PaintStar(Painter& p, const Rect& r, const Color& c) {
    const Vec2 center = r.Center();
    const float outer = std::min(r.Width(), r.Height()) * 0.5f;
    const float inner = outer * 0.45f;
    Vec2 pts[10];
    for (int i = 0; i < 10; ++i) {
        // Starts at -90 degrees, which is straight up with y down, and steps 36 degrees, so even
        // points are tips and odd ones are the inner corners.
        const float a = -kPi * 0.5f + float(i) * kPi / 5.0f;
        const float rad = (i % 2 == 0) ? outer : inner;
        pts[i] = center + Vec2(std::cos(a), std::sin(a)) * rad;
    }
    // The star is not convex: a pentagon of the inner points plus one triangle per tip.
    Vec2 pentagon[5];
    for (int i = 0; i < 5; ++i)
        pentagon[i] = pts[2 * i + 1];
    p.FillConvex(pentagon, 5, c);
    for (int i = 0; i < 5; ++i) {
        // Joins each tip to the inner corners beside it; adding 9 modulo 10 steps back one without
        // going negative, so tip 0 uses points 9, 0 and 1.
        Vec2 tip[3] = {pts[(2 * i + 9) % 10], pts[2 * i], pts[2 * i + 1]};
        p.FillConvex(tip, 3, c);
    }
}

void PaintLock(Painter& p, const Rect& r, const Color& c) {
    const Rect body{At(r, 0.18f, 0.45f), At(r, 0.82f, 0.95f)};
    const float side = std::min(r.Width(), r.Height());
    Vec2 arc[13];
    const Vec2 center = At(r, 0.5f, 0.45f);
    const float radius = r.Width() * 0.22f;
    for (int i = 0; i <= 12; ++i) {
        // From pi to two pi the sine is negative, so the shackle arches upwards from left to
        // right. Its ends sit on the body's top edge, and the body is painted afterwards to cover
        // them.
        const float a = kPi + kPi * float(i) / 12.0f;
        arc[i] = center + Vec2(std::cos(a), std::sin(a)) * radius;
    }
    p.Polyline(arc, 13, c, side * 0.09f, false);
    p.FillRect(body, c, side * 0.08f);
    p.FillCircle(At(r, 0.5f, 0.66f), side * 0.07f, Shade(c, 0.55f));
}

} // namespace

namespace {

/// The pennant's cloth: from the rod down to the tips, the notch rising to kNotch in the middle.
constexpr float kRod = 0.1f;    // rod height, a fraction of the rectangle's height
constexpr float kNotch = 0.72f; // height of the notch between the two tails

/// Lower edge of the cloth at x (0..1 across).
float ClothBottom(float x) {
    // Gives 1 at both sides and kNotch in the middle, linear between: x = 0.25 gives 0.86.
    return 1.0f - (1.0f - kNotch) * (1.0f - std::abs(x - 0.5f) * 2.0f);
}

void PaintPennant(Painter& p, const Picture& pic, const Rect& r, const Color& color, float outlineWidth,
                  const Color& outlineColor) {
    // At least one column, so a pennant without bands is still drawn, in the plain colour.
    const size_t n = std::max<size_t>(pic.bands.size(), 1);
    for (size_t i = 0; i < n; ++i) {
        const Color band = pic.bands.empty() ? color : Multiply(pic.bands[i], color);
        const float x0 = float(i) / float(n), x1 = float(i + 1) / float(n);
        // A column crossing the middle is two quads: each side of the notch is convex.
        const float cuts[3] = {x0, std::clamp(0.5f, x0, x1), x1};
        // With three bands the middle one is cut at 0.5 into two quads. For the first band the
        // clamp moves the cut to its right edge, leaving an empty second piece that the width test
        // skips.
        for (int k = 0; k < 2; ++k) {
            const float a = cuts[k], b = cuts[k + 1];
            if (b - a <= 1e-4f)
                continue;
            const Vec2 quad[4] = {At(r, a, kRod), At(r, b, kRod), At(r, b, ClothBottom(b)),
                                  At(r, a, ClothBottom(a))};
            p.FillConvex(quad, 4, band);
        }
    }
    const Vec2 rim[5] = {At(r, 0.0f, kRod), At(r, 1.0f, kRod), At(r, 1.0f, 1.0f), At(r, 0.5f, kNotch),
                         At(r, 0.0f, 1.0f)};
    if (outlineWidth > 0.0f)
        p.Polyline(rim, 5, outlineColor, outlineWidth, true);
    const Rect rod{At(r, -0.08f, 0.0f), At(r, 1.08f, kRod)};
    p.FillRect(rod, outlineWidth > 0.0f ? outlineColor : Shade(color, 0.5f), r.Height() * kRod * 0.5f);
}

} // namespace

void PaintPicture(Painter& p, const Picture& pic, Rect r, const Color& color, float outlineWidth,
                  const Color& outlineColor) {
    // A transparent fill alone is not enough to stop here, because a shape may still have a
    // visible outline.
    if (color.a <= 0.0f && outlineWidth <= 0.0f)
        return;
    const float side = std::min(r.Width(), r.Height());
    // A texture takes precedence over the shape, and neither bands nor outline apply to it.
    if (pic.texture != 0) {
        p.Texture(r, pic.texture, pic.uv0, pic.uv1, color);
        return;
    }
    switch (pic.shape) {
    case Shape::Rect:
        p.FillRect(r, color, 0.0f);
        if (outlineWidth > 0.0f)
            p.StrokeRect(r, outlineColor, 0.0f, outlineWidth);
        break;
    case Shape::RoundedRect: {
        // Rounding is a fraction of the shorter side: 0.25 on a 200x80 rectangle gives a 20 pixel
        // radius.
        const float rounding = std::max(0.0f, pic.rounding) * side;
        p.FillRect(r, color, rounding);
        if (outlineWidth > 0.0f)
            p.StrokeRect(r, outlineColor, rounding, outlineWidth);
        break;
    }
    case Shape::Circle:
        p.FillCircle(r.Center(), side * 0.5f, color);
        if (outlineWidth > 0.0f)
            p.StrokeCircle(r.Center(), side * 0.5f, outlineColor, outlineWidth);
        break;
    case Shape::Ring: {
        const float thickness = std::max(1.0f, pic.rounding * side);
        // The stroke is centred on its radius, so pulling that in by half the thickness keeps the
        // ring inside the rectangle: side 100 and thickness 10 give radius 45 and an outer edge at
        // 50.
        p.StrokeCircle(r.Center(), side * 0.5f - thickness * 0.5f, color, thickness);
        break;
    }
    case Shape::Check: {
        const Rect s = FitSquare(r);
        const Vec2 pts[3] = {At(s, 0.18f, 0.52f), At(s, 0.42f, 0.76f), At(s, 0.84f, 0.26f)};
        p.Polyline(pts, 3, color, side * 0.16f, false);
        break;
    }
    case Shape::Cross: {
        const Rect s = FitSquare(r);
        const Vec2 a[2] = {At(s, 0.22f, 0.22f), At(s, 0.78f, 0.78f)};
        const Vec2 b[2] = {At(s, 0.78f, 0.22f), At(s, 0.22f, 0.78f)};
        p.Polyline(a, 2, color, side * 0.16f, false);
        p.Polyline(b, 2, color, side * 0.16f, false);
        break;
    }
    case Shape::ArrowLeft:
    case Shape::ArrowRight: {
        const Rect s = FitSquare(r);
        const bool left = pic.shape == Shape::ArrowLeft;
        const Vec2 pts[3] = {At(s, left ? 0.66f : 0.34f, 0.18f), At(s, left ? 0.28f : 0.72f, 0.5f),
                             At(s, left ? 0.66f : 0.34f, 0.82f)};
        p.Polyline(pts, 3, color, side * 0.17f, false);
        break;
    }
    case Shape::Play: {
        const Rect s = FitSquare(r);
        const Vec2 pts[3] = {At(s, 0.3f, 0.18f), At(s, 0.84f, 0.5f), At(s, 0.3f, 0.82f)};
        p.FillConvex(pts, 3, color);
        break;
    }
    case Shape::Pause: {
        const Rect s = FitSquare(r);
        p.FillRect({At(s, 0.24f, 0.2f), At(s, 0.42f, 0.8f)}, color, side * 0.05f);
        p.FillRect({At(s, 0.58f, 0.2f), At(s, 0.76f, 0.8f)}, color, side * 0.05f);
        break;
    }
    case Shape::Star:
        PaintStar(p, r, color);
        break;
    case Shape::Coin: {
        const Vec2 c = r.Center();
        const float rad = side * 0.5f;
        // The darker disc goes first; the smaller face, shifted up slightly, leaves more of it
        // showing below, like a thick edge.
        p.FillCircle(c, rad, Shade(color, 0.78f));
        p.FillCircle(c - Vec2(0.0f, rad * 0.06f), rad * 0.86f, color);
        p.StrokeCircle(c - Vec2(0.0f, rad * 0.06f), rad * 0.6f, Shade(color, 0.82f), rad * 0.1f);
        const Rect shine{c + Vec2(-rad * 0.42f, -rad * 0.55f), c + Vec2(-rad * 0.26f, rad * 0.1f)};
        // The shine is white whatever the coin's colour, but its alpha follows the coin's so both
        // fade together.
        p.FillRect(shine, Color(1.0f, 1.0f, 1.0f, 0.45f * color.a), rad * 0.08f);
        break;
    }
    case Shape::Lock:
        PaintLock(p, FitSquare(r), color);
        break;
    case Shape::Stripes: {
        if (pic.bands.empty()) {
            p.FillRect(r, color, 0.0f);
            break;
        }
        const float n = float(pic.bands.size());
        for (size_t i = 0; i < pic.bands.size(); ++i) {
            const float f0 = float(i) / n, f1 = float(i + 1) / n;
            // Vertical bands split the width from left to right, the others split the height from
            // top to bottom; four bands take a quarter each.
            const Rect band = pic.vertical ? Rect{At(r, f0, 0.0f), At(r, f1, 1.0f)}
                                           : Rect{At(r, 0.0f, f0), At(r, 1.0f, f1)};
            p.FillRect(band, Multiply(pic.bands[i], color), 0.0f);
        }
        if (outlineWidth > 0.0f)
            p.StrokeRect(r, outlineColor, 0.0f, outlineWidth);
        break;
    }
    case Shape::Pennant:
        PaintPennant(p, pic, r, color, outlineWidth, outlineColor);
        break;
    }
}

void Image::Paint(const PaintContext& ctx) const {
    Rect r = ctx.rect;
    if (preserveAspect)
        r = FitSquare(r);
    // The outline takes only the tint's alpha: a state tint that darkens the fill leaves the rim's
    // colour alone, while fading affects both.
    PaintPicture(ctx.painter, picture, r, Multiply(color, ctx.tint), outlineWidth * ctx.scale,
                 Multiply(outlineColor, Color(1.0f, 1.0f, 1.0f, ctx.tint.a)));
}

} // namespace engine::ui
