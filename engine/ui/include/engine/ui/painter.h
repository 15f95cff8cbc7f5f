// The drawing interface the widgets paint through. The UI system implements it on Dear ImGui's
// draw lists when a window is open; tests implement it to record what would be drawn. All
// coordinates are screen pixels (window coordinates, top left origin).
#pragma once

#include "engine/core/math.h"
#include "engine/ui/color.h"
#include "engine/ui/rect_transform.h"

#include <cstdint>
#include <string_view>

namespace engine::ui {

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct TextStyle {
    float size = 32.0f; // screen pixels
    Color color = kWhite;
    TextAlign align = TextAlign::MiddleCenter;
    bool wrap = false;
    Color outlineColor = kClear; // drawn when outlineWidth > 0
    float outlineWidth = 0.0f;   // screen pixels
};

class Painter {
public:
    virtual ~Painter() = default;
    virtual void FillRect(const Rect& r, const Color& c, float rounding) = 0;
    virtual void StrokeRect(const Rect& r, const Color& c, float rounding, float thickness) = 0;
    virtual void FillCircle(Vec2 center, float radius, const Color& c) = 0;
    virtual void StrokeCircle(Vec2 center, float radius, const Color& c, float thickness) = 0;
    /// A convex polygon, points in either winding.
    virtual void FillConvex(const Vec2* points, int count, const Color& c) = 0;
    virtual void Polyline(const Vec2* points, int count, const Color& c, float thickness, bool closed) = 0;
    /// A texture (GL texture name) stretched over `r`.
    virtual void Texture(const Rect& r, uint64_t texture, Vec2 uv0, Vec2 uv1, const Color& tint) = 0;
    /// Text laid out inside `r` by the style's alignment.
    virtual void Text(const Rect& r, std::string_view text, const TextStyle& style) = 0;
    /// Size of a single line of text at `size` pixels.
    virtual Vec2 MeasureText(std::string_view text, float size) const = 0;
    virtual void PushClip(const Rect& r) = 0;
    virtual void PopClip() = 0;
};

/// Where and how one UI object is painted.
struct PaintContext {
    Painter& painter;
    Rect rect;           // screen pixels
    float scale = 1.0f;  // screen pixels per canvas unit, including inherited scale
    Color tint = kWhite; // from the object's button or toggle state
    double time = 0.0;   // unscaled seconds, for blinking carets and the like
};

/// Shared text measurement for headless use: an estimate of DejaVu Sans Bold's advance widths.
Vec2 EstimateTextSize(std::string_view text, float size);

} // namespace engine::ui
