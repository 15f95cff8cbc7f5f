// Portrait and landscape placements of a UI rectangle.
#include "game/ui/orientation_layout.h"

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace game {

// Copies one of two stored placements onto the object's RectTransform, chosen by the screen's
// shape. m_applied remembers which is in force, so the frame tick calls Apply only when that
// differs. A square screen counts as landscape.
bool OrientationLayout::IsPortrait(engine::Engine& engine) {
    const engine::ui::UiSystem* ui = engine::ui::FindUiSystem(engine);
    const engine::Vec2 screen = ui ? ui->ScreenSize() : engine::ui::UiSystem::kDefaultScreenSize;
    return screen.y > screen.x;
}

void OrientationLayout::Apply() {
    auto* rect = Object().GetComponent<engine::ui::RectTransform>();
    if (!rect)
        return;
    const bool upright = IsPortrait(GetEngine());
    const Placement& p = upright ? portrait : landscape;
    rect->anchorMin = p.anchorMin;
    rect->anchorMax = p.anchorMax;
    rect->pivot = p.pivot;
    rect->anchoredPosition = p.position;
    // Saved before p.size overwrites it. On the first placement m_applied is still -1, so the
    // placement's own height stands.
    const float height = rect->sizeDelta.y;
    rect->sizeDelta = p.size;
    if (keepHeight && m_applied != -1)
        rect->sizeDelta.y = height;
    m_applied = upright ? 1 : 0;
}

void OrientationLayout::OnFrameTick() {
    if ((IsPortrait(GetEngine()) ? 1 : 0) != m_applied)
        Apply();
}

} // namespace game
