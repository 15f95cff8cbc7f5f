// Base of everything a canvas draws: images, texts, loading bars. A graphic has a colour and may
// be a pointer target: hit testing finds the topmost target under a screen point, and the button,
// toggle or input field on it or on an ancestor receives the press.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/color.h"
#include "engine/ui/painter.h"

namespace engine::ui {

class Graphic : public Component {
public:
    Color color = kWhite;
    /// Whether presses on this graphic reach UI handlers (and are kept from the joystick).
    bool raycastTarget = true;

    /// Draws the graphic into ctx.rect. Called by the UI system for active, enabled graphics.
    virtual void Paint(const PaintContext& ctx) const = 0;
};

} // namespace engine::ui
