// Screen rectangles of UI objects. A RectTransform places its object inside the rectangle of its
// parent UI object (or of its canvas) by anchors, a pivot, a position and a size:
//
//   * Coordinates run from the top left, x to the right and y down, like window pixels.
//   * anchorMin / anchorMax are fractions of the parent rectangle (0,0 = top left, 1,1 = bottom
//     right). Equal anchors pin the object to one point of the parent; different anchors stretch
//     it with the parent along that axis.
//   * pivot is a fraction of the object's own rectangle: the point that anchoredPosition places
//     and that scaling keeps still.
//   * anchoredPosition and sizeDelta are in canvas units (pixels of the canvas's reference
//     resolution). sizeDelta is the size along an axis with equal anchors, and what is added to the
//     anchored span along a stretched axis.
//   * The scene object's local scale (x, y) scales the rectangle and its children about the pivot.
//
// Objects without a RectTransform inside a canvas take their parent's rectangle.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

class Canvas;

/// An axis-aligned rectangle; min is the top-left corner, max the bottom-right one.
struct Rect {
    Vec2 min{0.0f, 0.0f};
    Vec2 max{0.0f, 0.0f};

    static Rect FromPositionSize(Vec2 topLeft, Vec2 size) { return {topLeft, topLeft + size}; }
    Vec2 Size() const { return max - min; }
    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    /// Edges included.
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    /// Top-left corner of a box of `size` aligned inside this rectangle on a 3x3 grid: column
    /// `align % 3` (left, centre, right), row `align / 3` (top, middle, bottom), as TextAlign counts.
    Vec2 Aligned(Vec2 size, int align) const {
        const int column = align % 3;
        const int row = align / 3;
        Vec2 pos = min;
        if (column == 1)
            pos.x = Center().x - size.x * 0.5f;
        else if (column == 2)
            pos.x = max.x - size.x;
        if (row == 1)
            pos.y = Center().y - size.y * 0.5f;
        else if (row == 2)
            pos.y = max.y - size.y;
        return pos;
    }
    bool operator==(const Rect&) const = default;
};

/// The resolved placement of a UI object: its rectangle and the scale its children inherit.
struct Layout {
    Rect rect;                // canvas units
    Vec2 scale{1.0f, 1.0f};   // product of the local scales of this object and its UI parents
    float canvasScale = 1.0f; // screen pixels per canvas unit
    Rect ScreenRect() const { return {rect.min * canvasScale, rect.max * canvasScale}; }
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};

    // --- set-up helpers (chainable) --------------------------------------------------------------
    /// Pins the object to `anchor` of its parent (also its pivot), `position` away, with `size`.
    RectTransform& Place(Vec2 anchor, Vec2 position, Vec2 size);
    /// Fills the parent rectangle, inset by the margins (canvas units).
    RectTransform& Stretch(float left = 0.0f, float top = 0.0f, float right = 0.0f, float bottom = 0.0f);
    RectTransform& SetAnchors(Vec2 min, Vec2 max);
    RectTransform& SetPivot(Vec2 p);

    // --- size in canvas units, excluding scale -----------------------------------------------------
    Vec2 Size() const;
    float Width() const { return Size().x; }
    float Height() const { return Size().y; }
    /// Sets the width and keeps the height (and the anchors); along a stretched axis this adjusts
    /// sizeDelta so that the rectangle ends up `width` wide.
    void SetWidth(float width);
    /// Sets the height and keeps the width.
    void SetHeight(float height);
    void SetSize(Vec2 size);

    // --- placement ------------------------------------------------------------------------------
    /// The resolved rectangle (canvas units) with the inherited scale.
    Layout Resolve() const;
    /// The rectangle in screen pixels (window coordinates).
    Rect ScreenRect() const { return Resolve().ScreenRect(); }
    /// The pivot's position in screen pixels.
    Vec2 Position() const;
    /// Moves the object so that its pivot lands on `screen` (pixels); only anchoredPosition changes.
    void SetPosition(Vec2 screen);
    bool ContainsScreenPoint(Vec2 screen) const { return ScreenRect().Contains(screen); }
    /// The canvas this object belongs to (nearest ancestor with a Canvas), or null.
    Canvas* GetCanvas() const;
};

/// Resolves the layout of any object: a canvas gives the whole screen, a RectTransform its own
/// rectangle, anything else its UI parent's.
Layout ResolveLayout(const SceneObject& object);
/// Lays out `rect` (may be null: pass-through) inside the parent layout; used by the UI's draw walk.
Layout LayoutChild(const Layout& parent, const RectTransform* rect, const SceneObject& object);

} // namespace engine::ui
