// Canvas scaling from the reference resolution and registration with the UI system.
#include "engine/ui/canvas.h"

#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// Turns a screen size into canvas units. Scale() feeds the size of SafeRect(), not the whole
// screen, into CanvasScaleFor, and CanvasRect() divides the same safe rectangle by that scale.
// Screen size and margins come from the UI system, with a default size and no margins when there
// is none.
float CanvasScaleFor(const Canvas& canvas, Vec2 screen) {
    if (canvas.scaleMode == CanvasScaleMode::ConstantPixelSize)
        return canvas.scaleFactor > 0.0f ? canvas.scaleFactor : 1.0f;
    const Vec2 ref = canvas.referenceResolution;
    if (ref.x <= 0.0f || ref.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
        return 1.0f;
    if (canvas.scaleMode == CanvasScaleMode::FitReference) {
        // A screen turned the other way swaps the reference axes: 1920x1080 on a 1080x2400 screen
        // becomes 1080x1920, and min(1, 1.25) gives scale 1.
        const bool turned = (screen.y > screen.x) != (ref.y > ref.x);
        const Vec2 oriented = turned ? Vec2(ref.y, ref.x) : ref;
        return std::min(screen.x / oriented.x, screen.y / oriented.y);
    }
    // Blend in log space, so a screen twice as wide and half as tall keeps scale 1 at 0.5.
    const float match = std::clamp(canvas.matchWidthOrHeight, 0.0f, 1.0f);
    // With a 1000x1000 reference and a 2000x500 screen, match 0 gives 2 and match 1 gives 0.5.
    const float logW = std::log2(screen.x / ref.x);
    const float logH = std::log2(screen.y / ref.y);
    return std::exp2(logW + (logH - logW) * match);
}

float Canvas::Scale() const {
    return CanvasScaleFor(*this, SafeRect().Size());
}

Rect Canvas::SafeRect() const {
    const UiSystem* ui = FindUiSystem(GetEngine());
    const Vec2 screen = ScreenSize();
    const SafeArea a = ui ? ui->GetSafeArea() : SafeArea{};
    // Each margin stops at a third of its axis, so at least a third stays for layout.
    const Vec2 third = screen / 3.0f;
    const Vec2 lo(std::min(a.left, third.x), std::min(a.top, third.y));
    const Vec2 hi(std::min(a.right, third.x), std::min(a.bottom, third.y));
    return {lo, screen - hi};
}

Vec2 Canvas::ScreenSize() const {
    const UiSystem* ui = FindUiSystem(GetEngine());
    return ui ? ui->ScreenSize() : UiSystem::kDefaultScreenSize;
}

Rect Canvas::CanvasRect() const {
    const float s = Scale();
    const Rect safe = SafeRect();
    return {safe.min / s, safe.max / s};
}

void Canvas::OnEnable() {
    if (UiSystem* ui = FindUiSystem(GetEngine()))
        ui->Register(*this);
}

void Canvas::OnDisable() {
    if (UiSystem* ui = FindUiSystem(GetEngine()))
        ui->Unregister(*this);
}

} // namespace engine::ui
