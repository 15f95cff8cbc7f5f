// World-anchored labels: projection of the followed point and placement of the rectangle.
#include "engine/ui/world_label.h"

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

// The target's local Y scale multiplies all three components of the offset: with offset (0, 2, 0)
// and scale 1.5 the label sits 3 units above the target. Without a target the offset is added
// unscaled to worldPosition.
Vec3 WorldLabel::Anchor() const {
    const SceneObject* t = target.Get();
    Vec3 off = offset;
    if (t && scaleOffsetWithTarget)
        off *= t->LocalScale().y;
    return (t ? t->Position() : worldPosition) + off;
}

void WorldLabel::Follow(const UiSystem& ui) {
    Vec2 screen(0.0f);
    m_visible = ui.WorldToScreen(Anchor(), screen);
    // A point that cannot be projected leaves the rectangle at its last position; only m_visible
    // changes.
    if (!m_visible)
        return;
    if (RectTransform* rect = Object().GetComponent<RectTransform>())
        rect->SetPosition(screen);
}

void WorldLabel::OnEnable() {
    if (UiSystem* ui = FindUiSystem(GetEngine()))
        ui->Register(*this);
}

void WorldLabel::OnDisable() {
    if (UiSystem* ui = FindUiSystem(GetEngine()))
        ui->Unregister(*this);
}

} // namespace engine::ui
