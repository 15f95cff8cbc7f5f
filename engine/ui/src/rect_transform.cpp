// Layout of UI rectangles: anchors, pivot, position, size and inherited scale, resolved from the
// canvas down to the object.
#include "engine/ui/rect_transform.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

#include <cmath>

namespace engine::ui {

namespace {

// A NaN or infinite scale component counts as 1, so it cannot spread into the rectangles of this
// object and its descendants.
Vec2 ScaleXY(const SceneObject& o) {
    const Vec3 s = o.LocalScale();
    return {std::isfinite(s.x) ? s.x : 1.0f, std::isfinite(s.y) ? s.y : 1.0f};
}

} // namespace

// Anchors are fractions of the parent's rectangle, and local scale is applied last, around the
// pivot point. Example on x: parent 0..800 at scale 1, both anchors and the pivot 0.5, sizeDelta
// 200, anchoredPosition 0. The pivot point is 400 and the rectangle 300..500; a local scale of 2
// turns it into 200..600. Without a RectTransform the parent's layout passes through unchanged and
// the object's own scale is ignored.
Layout LayoutChild(const Layout& parent, const RectTransform* rt, const SceneObject& object) {
    if (!rt)
        return parent;
    const Rect& p = parent.rect;
    const Vec2 psize = p.Size();
    const Vec2 aMin = p.min + psize * rt->anchorMin;
    const Vec2 aMax = p.min + psize * rt->anchorMax;
    // The anchor span already contains the inherited scale because the parent's rectangle does;
    // sizeDelta is stored unscaled and has to be multiplied here.
    const Vec2 size = (aMax - aMin) + rt->sizeDelta * parent.scale;
    const Vec2 pivotPoint = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition * parent.scale;
    Rect r;
    r.min = pivotPoint - size * rt->pivot;
    r.max = r.min + size;
    const Vec2 s = ScaleXY(object);
    Layout out;
    out.canvasScale = parent.canvasScale;
    out.rect.min = pivotPoint + (r.min - pivotPoint) * s;
    out.rect.max = pivotPoint + (r.max - pivotPoint) * s;
    // A negative scale mirrors the rectangle; keep min at the top left.
    if (out.rect.min.x > out.rect.max.x)
        std::swap(out.rect.min.x, out.rect.max.x);
    if (out.rect.min.y > out.rect.max.y)
        std::swap(out.rect.min.y, out.rect.max.y);
    out.scale = parent.scale * s;
    return out;
}

Layout ResolveLayout(const SceneObject& object) {
    // A canvas ends the walk upwards, so nothing above it and no RectTransform on it affects the
    // result.
    if (const Canvas* canvas = object.GetComponent<Canvas>()) {
        Layout root;
        root.rect = canvas->CanvasRect();
        root.canvasScale = canvas->Scale();
        return root;
    }
    // Nothing is cached: each call resolves the whole chain of ancestors again.
    Layout parent;
    if (const SceneObject* up = object.Parent()) {
        parent = ResolveLayout(*up);
    } else {
        // Not under a canvas: lay out in screen pixels.
        const UiSystem* ui = FindUiSystem(object.GetEngine());
        parent.rect = {Vec2(0.0f), ui ? ui->ScreenSize() : UiSystem::kDefaultScreenSize};
    }
    return LayoutChild(parent, object.GetComponent<RectTransform>(), object);
}

RectTransform& RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size) {
    // Anchors and pivot share one point, so the size does not depend on the parent. Place({1, 0},
    // {-10, 10}, {100, 50}) in an unscaled parent 0..800 wide covers x 690..790.
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    return *this;
}

RectTransform& RectTransform::Stretch(float left, float top, float right, float bottom) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    pivot = {0.5f, 0.5f};
    // Margins become a size correction plus a shift of the centre. With left 10 and right 30 in a
    // parent 0..800, sizeDelta.x is -40 and the shift -10, which gives 10..770.
    sizeDelta = {-(left + right), -(top + bottom)};
    anchoredPosition = {(left - right) * 0.5f, (top - bottom) * 0.5f};
    return *this;
}

RectTransform& RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
    return *this;
}

RectTransform& RectTransform::SetPivot(Vec2 p) {
    pivot = p;
    return *this;
}

namespace {
/// The parent's rectangle size without the scale this object inherits, in canvas units.
Vec2 ParentUnscaledSize(const RectTransform& rt) {
    const SceneObject* up = rt.Object().Parent();
    if (!up)
        return Vec2(0.0f);
    const Layout parent = ResolveLayout(*up);
    const Vec2 s = parent.scale;
    const Vec2 size = parent.rect.Size();
    // A zero scale yields size 0 on that axis instead of a division by zero.
    return {s.x != 0.0f ? size.x / s.x : 0.0f, s.y != 0.0f ? size.y / s.y : 0.0f};
}
} // namespace

Vec2 RectTransform::Size() const {
    return ParentUnscaledSize(*this) * (anchorMax - anchorMin) + sizeDelta;
}

void RectTransform::SetWidth(float width) {
    // Solves the formula in Size() for sizeDelta. With a parent 800 wide and anchors 0.25..0.75
    // the span is 400, so SetWidth(500) stores 100.
    sizeDelta.x = width - ParentUnscaledSize(*this).x * (anchorMax.x - anchorMin.x);
}

void RectTransform::SetHeight(float height) {
    sizeDelta.y = height - ParentUnscaledSize(*this).y * (anchorMax.y - anchorMin.y);
}

void RectTransform::SetSize(Vec2 size) {
    const Vec2 span = ParentUnscaledSize(*this) * (anchorMax - anchorMin);
    sizeDelta = size - span;
}

Layout RectTransform::Resolve() const {
    return ResolveLayout(Object());
}

// Screen position of the pivot point, read back from the final rectangle in canvas units.
Vec2 RectTransform::Position() const {
    const Layout l = Resolve();
    const Rect& r = l.rect;
    return (r.min + r.Size() * pivot) * l.canvasScale;
}

void RectTransform::SetPosition(Vec2 screen) {
    const SceneObject* up = Object().Parent();
    const Layout parent = up ? ResolveLayout(*up) : Layout{};
    const Layout self = Resolve();
    const Vec2 current = self.rect.min + self.rect.Size() * pivot; // canvas units
    const float cs = self.canvasScale > 0.0f ? self.canvasScale : 1.0f;
    const Vec2 target = screen / cs;
    const Vec2 s = parent.scale;
    const Vec2 delta = target - current;
    // Moves by the difference, converted to the parent's unscaled units. With canvas scale 2,
    // parent scale 0.5 and the pivot at 100, a screen x of 300 means target 150, delta 50 and
    // anchoredPosition +100. An axis with zero parent scale stays as it is.
    anchoredPosition += Vec2(s.x != 0.0f ? delta.x / s.x : 0.0f, s.y != 0.0f ? delta.y / s.y : 0.0f);
}

Canvas* RectTransform::GetCanvas() const {
    return Object().GetComponentInParent<Canvas>();
}

} // namespace engine::ui
