// Text labels. The font size is in canvas units, so labels scale with their canvas. Texts are not
// pointer targets by default, so a label over a button does not swallow the press.
#pragma once

#include "engine/ui/graphic.h"

#include <string>

namespace engine::ui {

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 32.0f;
    TextAlign alignment = TextAlign::MiddleCenter;
    /// Wraps at the rectangle's width instead of running past it.
    bool wrap = false;
    /// Shrinks a line that would run past the rectangle's width until it fits (never grows).
    bool fitWidth = false;
    /// A dark rim around the glyphs keeps labels readable over the 3D scene (canvas units).
    float outlineWidth = 0.0f;
    Color outlineColor{0.0f, 0.0f, 0.0f, 0.75f};

    void SetText(std::string value) { text = std::move(value); }
    const std::string& GetText() const { return text; }
    void SetFontSize(float size) { fontSize = size; }
    /// The size the text is drawn at in a rectangle `width` canvas units wide, by the headless
    /// text measure: fontSize, or less when fitWidth shrinks it.
    float FittedFontSize(float width) const;

    void Paint(const PaintContext& ctx) const override;
};

} // namespace engine::ui
