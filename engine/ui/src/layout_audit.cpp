// Layout audit (see layout_audit.h).
#include "engine/ui/layout_audit.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/painter.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/world_label.h"

#include <algorithm>

namespace engine::ui {

namespace {

/// Boxes that share less than this many pixels either way only touch.
constexpr float kTouch = 2.0f;
/// An element may stand this many pixels past the screen's edge (outlines, rounding).
constexpr float kEdgeSlack = 1.0f;

// The kind decides which pairs AuditLayout compares: a Panel is left out of the overlap check, and
// Text is not accepted as the outer box in Contained.
enum class Kind { Widget, Panel, Text, Picture };

struct Found {
    AuditElement element;
    Kind kind = Kind::Picture;
};

// One parent level is included, so two objects in different branches can still share a name; the
// object pointer stored beside it tells them apart.
std::string NameOf(const SceneObject& o) {
    return o.Parent() ? o.Parent()->Name() + "/" + o.Name() : o.Name();
}

bool HasVisibleChild(const SceneObject& o) {
    for (size_t i = 0; i < o.ChildCount(); ++i)
        if (o.Child(i)->ActiveInHierarchy())
            return true;
    return false;
}

/// The letters' box of `t` laid out as `layout`, screen pixels.
Rect InkBoxIn(const Text& t, const Layout& layout) {
    const Rect rect = layout.ScreenRect();
    const float scale = layout.canvasScale * layout.scale.y;
    // FittedFontSize is asked in canvas units, so the pixel width is divided by the scale and the
    // answer multiplied back. At scale 1.5 a 300 pixel box asks for 200 units, and a fitted size
    // of 20 becomes 30 pixels. The lower bound keeps a zero scale from dividing by zero.
    const float size = t.FittedFontSize(rect.Width() / std::max(scale, 1e-4f)) * scale;
    return TextInkBox(rect, t.text, size, int(t.alignment), t.wrap);
}

// Walks the tree parent first and records at most one entry per object, trying widget, then text,
// then image. The caller checks that `o` is active; here that is tested just for the children.
void Collect(const SceneObject& o, const Layout& layout, std::vector<Found>& out) {
    if (const WorldLabel* wl = o.GetComponent<WorldLabel>(); wl && wl->IsActiveAndEnabled())
        return; // follows a point of the world, not the screen's layout
    const Rect rect = layout.ScreenRect();
    bool added = false;
    for (Selectable* s : o.GetComponents<Selectable>())
        if (s->Enabled() && !added) {
            out.push_back({{NameOf(o), rect, &o}, Kind::Widget});
            added = true;
        }
    if (!added)
        if (const Text* t = o.GetComponent<Text>();
            t && t->IsActiveAndEnabled() && !t->text.empty() && t->color.a > 0.05f) {
            out.push_back({{NameOf(o), InkBoxIn(*t, layout), &o}, Kind::Text});
            added = true;
        }
    if (!added)
        if (const Image* image = o.GetComponent<Image>();
            image && image->IsActiveAndEnabled() && image->color.a > 0.05f) {
            // An image with an active child counts as a background. It can still be reported
            // offscreen, but not as overlapping.
            out.push_back({{NameOf(o), rect, &o}, HasVisibleChild(o) ? Kind::Panel : Kind::Picture});
        }
    // Children are walked even below a recorded widget, so a button's label gets its own entry;
    // Contained later excuses that pair.
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        const SceneObject& child = *o.Child(i);
        if (child.ActiveInHierarchy())
            Collect(child, LayoutChild(layout, child.GetComponent<RectTransform>(), child), out);
    }
}

// The walk starts at the parent, so an object is not its own ancestor, and a null `o` gives false.
bool IsAncestor(const SceneObject* ancestor, const SceneObject* o) {
    for (const SceneObject* p = o ? o->Parent() : nullptr; p; p = p->Parent())
        if (p == ancestor)
            return true;
    return false;
}

/// Whether `inner` sits inside `outer` on purpose: a widget's or panel's own content.
bool Contained(const Found& outer, const Found& inner) {
    return outer.kind != Kind::Text && IsAncestor(outer.element.object, inner.element.object);
}

/// Greedy word wrap at `width` pixels; the widest line and the line count.
Vec2 WrappedSize(const std::string& text, float size, float width) {
    float widest = 0.0f;
    float line = 0.0f;
    int lines = 1;
    const float space = EstimateTextSize(" ", size).x;
    size_t start = 0;
    // Using <= lets an empty text or a trailing space still make a last, empty word. When no space
    // is left, `end` is the text's size and `start` moves one past it, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const float word = EstimateTextSize(std::string_view(text).substr(start, end - start), size).x;
        // With words 40, 30 and 50 wide, a space of 10 and a width of 90, the first line reaches
        // 80; the third word would make 140, so it starts line two and the widest stays 80. A word
        // wider than the limit does not wrap when the line is still empty, so no blank line
        // precedes it.
        if (line > 0.0f && line + space + word > width) {
            widest = std::max(widest, line);
            line = word;
            ++lines;
        } else {
            line += (line > 0.0f ? space : 0.0f) + word;
        }
        start = end + 1;
    }
    widest = std::max(widest, line);
    return {widest, size * float(lines)};
}

} // namespace

Rect TextInkBox(const Rect& rect, const std::string& text, float size, int align, bool wrap) {
    const Vec2 ink =
        wrap ? WrappedSize(text, size, std::max(1.0f, rect.Width())) : EstimateTextSize(text, size);
    return Rect::FromPositionSize(rect.Aligned(ink, align), ink);
}

Rect InkBoxOf(const Text& text) {
    return InkBoxIn(text, ResolveLayout(text.Object()));
}

bool BoxesOverlap(const Rect& a, const Rect& b) {
    // The overlap's extent is negative when the boxes are apart. Both extents must pass kTouch, so
    // boxes sharing 50 by 2 pixels count as touching.
    const float w = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
    const float h = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
    return w > kTouch && h > kTouch;
}

LayoutReport AuditLayout(const UiSystem& ui) {
    std::vector<Found> found;
    for (Canvas* canvas : ui.Canvases())
        Collect(canvas->Object(), ResolveLayout(canvas->Object()), found);

    LayoutReport report;
    const Vec2 screen = ui.ScreenSize();
    for (size_t i = 0; i < found.size(); ++i) {
        const Found& a = found[i];
        report.elements.push_back(a.element);
        const Rect& box = a.element.box;
        if (box.min.x < -kEdgeSlack || box.min.y < -kEdgeSlack || box.max.x > screen.x + kEdgeSlack ||
            box.max.y > screen.y + kEdgeSlack)
            report.offscreen.push_back(a.element.name);
        // Panels stand behind what is laid on them; their contents are checked one by one.
        if (a.kind == Kind::Panel)
            continue;
        // Starting at i + 1 tests a pair once and keeps an element from being compared with
        // itself. Elements of different canvases are compared too.
        for (size_t j = i + 1; j < found.size(); ++j) {
            const Found& b = found[j];
            if (b.kind == Kind::Panel || Contained(a, b) || Contained(b, a))
                continue;
            if (BoxesOverlap(box, b.element.box))
                report.overlaps.emplace_back(a.element.name, b.element.name);
        }
    }
    return report;
}

} // namespace engine::ui
