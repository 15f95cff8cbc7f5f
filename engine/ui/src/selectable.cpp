// Pressable widgets: state, tint and the press target graphic.
#include "engine/ui/selectable.h"

#include "engine/ui/graphic.h"

namespace engine::ui {

bool Selectable::IsInteractable() const {
    return interactable && IsActiveAndEnabled();
}

// The order of the tests is the priority: a widget that is pressed, hovered and selected at once
// reports Pressed, and one that is not interactable reports Disabled whatever its flags say.
SelectState Selectable::State() const {
    if (!IsInteractable())
        return SelectState::Disabled;
    if (m_pressed)
        return SelectState::Pressed;
    if (m_hovered)
        return SelectState::Highlighted;
    if (m_selected)
        return SelectState::Selected;
    return SelectState::Normal;
}

Color Selectable::CurrentTint() const {
    switch (State()) {
    case SelectState::Disabled:
        return disabledTint;
    case SelectState::Pressed:
        return pressedTint;
    case SelectState::Highlighted:
        return highlightedTint;
    case SelectState::Selected:
        return selectedTint;
    case SelectState::Normal:
        break;
    }
    return normalTint;
}

// An assigned targetGraphic wins over a graphic on the widget's own object; null when there is
// neither.
Graphic* Selectable::TintTarget() const {
    if (Graphic* g = targetGraphic.Get())
        return g;
    return Object().GetComponent<Graphic>();
}

// Cleared here so that a widget disabled in mid-press does not come back pressed.
void Selectable::OnDisable() {
    m_pressed = false;
    m_hovered = false;
    m_selected = false;
}

} // namespace engine::ui
