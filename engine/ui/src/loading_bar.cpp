// The loading bar: fill fraction and drawing.
#include "engine/ui/loading_bar.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// Stores a fill fraction and paints it as a track, a fill and a highlight. SetFill clamps to 0 to
// 1 and turns NaN or infinity into 0, so FillRect can scale the inner width by it without passing
// the bar's end.
void LoadingBar::SetFill(float fraction) {
    m_fill = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
}

Rect LoadingBar::FillRect(const Rect& bar, float scale) const {
    // Capped at half the shorter side so the inner rect cannot turn inside out; a bar 20 high
    // allows at most 10.
    const float in = std::min(inset * scale, std::min(bar.Width(), bar.Height()) * 0.5f);
    const Rect inner{bar.min + Vec2(in), bar.max - Vec2(in)};
    return {inner.min, Vec2(inner.min.x + inner.Width() * m_fill, inner.max.y)};
}

void LoadingBar::Paint(const PaintContext& ctx) const {
    Painter& p = ctx.painter;
    const Rect& bar = ctx.rect;
    p.FillRect(bar, Multiply(color, ctx.tint), rounding * bar.Height());
    const Rect fill = FillRect(bar, ctx.scale);
    if (fill.Width() <= 0.0f)
        return;
    // A nearly empty bar is narrower than its rounding, so the radius stops at half the fill's
    // width.
    const float r = std::min(rounding * fill.Height(), fill.Width() * 0.5f);
    p.FillRect(fill, Multiply(fillColor, ctx.tint), r);
    // A lighter top half gives the fill some depth.
    const Rect shine{fill.min + Vec2(r * 0.5f, fill.Height() * 0.12f),
                     Vec2(fill.max.x - r * 0.5f, fill.min.y + fill.Height() * 0.45f)};
    if (shine.Width() > 0.0f)
        p.FillRect(shine, Color(1.0f, 1.0f, 1.0f, 0.22f * ctx.tint.a), r * 0.5f);
}

} // namespace engine::ui
