// A screen-space canvas: the root of a tree of UI objects. It covers the screen inside the UI
// system's safe-area margins (all of it on a plain screen) and scales
// its contents from a reference resolution, so a layout made for 1280 x 720 keeps its proportions
// on any window. Canvases draw in the order of their sortOrder (higher on top), then in the order
// they were enabled.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

enum class CanvasScaleMode {
    ConstantPixelSize,   // one canvas unit = scaleFactor screen pixels
    ScaleWithScreenSize, // scale from referenceResolution, blended by matchWidthOrHeight
    /// The reference, turned to the screen's shape (taller than wide: width and height swapped),
    /// fits inside the screen: the canvas is never smaller than the layout it was made for, so
    /// unusual shapes (a tall phone, a wide monitor) add room instead of squeezing the layout.
    FitReference,
};

class Canvas : public Component {
public:
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1280.0f, 720.0f};
    /// 0 scales by the width ratio, 1 by the height ratio, between them a geometric blend.
    float matchWidthOrHeight = 0.5f;
    /// Screen pixels per canvas unit in ConstantPixelSize mode.
    float scaleFactor = 1.0f;
    int sortOrder = 0;

    /// Screen pixels per canvas unit for the current screen.
    float Scale() const;
    /// The screen (window) size in pixels, from the UI system (1280 x 720 when there is none).
    Vec2 ScreenSize() const;
    /// The screen inside the safe-area margins, in screen pixels.
    Rect SafeRect() const;
    /// The canvas rectangle in canvas units: SafeRect() / Scale() ((0,0) to ScreenSize() / Scale()
    /// with no margins).
    Rect CanvasRect() const;

    void OnEnable() override;
    void OnDisable() override;
};

/// Screen pixels per canvas unit for a screen of `screen` pixels.
float CanvasScaleFor(const Canvas& canvas, Vec2 screen);

} // namespace engine::ui
