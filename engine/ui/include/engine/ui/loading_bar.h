// A horizontal progress bar: a background with a fill from the left whose width is the fill
// fraction 0..1.
#pragma once

#include "engine/ui/graphic.h"

namespace engine::ui {

class LoadingBar : public Graphic {
public:
    LoadingBar() { color = Color(0.12f, 0.14f, 0.22f, 0.85f); }

    Color fillColor{0.35f, 0.85f, 0.45f, 1.0f};
    /// Corner radius as a fraction of the bar's height (0.5: fully round ends).
    float rounding = 0.5f;
    /// Gap between the background and the fill, in canvas units.
    float inset = 4.0f;

    float Fill() const { return m_fill; }
    /// Clamped to 0..1; non-finite values count as 0.
    void SetFill(float fraction);
    /// The fill's rectangle inside `bar` (screen pixels), for drawing and tests.
    Rect FillRect(const Rect& bar, float scale) const;

    void Paint(const PaintContext& ctx) const override;

private:
    float m_fill = 0.0f;
};

} // namespace engine::ui
