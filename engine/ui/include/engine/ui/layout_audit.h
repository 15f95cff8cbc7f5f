// Layout audit: finds what a player would see as a broken screen at one screen size. It walks
// every active canvas and collects the visible elements (widgets, texts by the box their letters
// cover, leaf images), then reports pairs that cover each other and elements that run past the
// screen's edges. Headless, so a tool can check every screen at many sizes in one run.
//
// Two elements do not count as overlapping when one is inside the other on purpose: a child of a
// widget or of a panel (a button's label, a card's heading). A child of a text is no such case
// (a banner beside a title must not cover its letters).
#pragma once

#include "engine/ui/rect_transform.h"

#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

namespace engine::ui {

class Text;
class UiSystem;

struct AuditElement {
    std::string name; // "Parent/Name"
    Rect box;         // screen pixels
    const SceneObject* object = nullptr;
};

struct LayoutReport {
    std::vector<AuditElement> elements;
    std::vector<std::pair<std::string, std::string>> overlaps;
    std::vector<std::string> offscreen;
};

/// The box that a text's letters cover inside `rect` (screen pixels) at `size` pixels, wrapped at
/// the rectangle's width when `wrap` is set, placed by `align` (the estimate of the headless
/// text measure).
Rect TextInkBox(const Rect& rect, const std::string& text, float size, int align, bool wrap);

/// The box the letters of `text` cover on the screen as it is laid out now (screen pixels).
Rect InkBoxOf(const Text& text);
/// Whether two boxes cover each other by more than a touch (a couple of pixels either way).
bool BoxesOverlap(const Rect& a, const Rect& b);

/// Audits every active canvas of `ui` at its current screen size.
LayoutReport AuditLayout(const UiSystem& ui);

} // namespace engine::ui
