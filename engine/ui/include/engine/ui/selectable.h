// Base of the widgets a player presses: buttons, toggles and input fields. A press that starts and
// ends on the same selectable is a click. Keyboard: Tab / Shift+Tab move the selection through the
// visible selectables in draw order, Enter or Space activates the selected one.
//
// The state tints the target graphic (by default the graphic on the same object) and a pressed
// widget shrinks a little, so every press shows.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/color.h"
#include "engine/ui/painter.h"

namespace engine::ui {

class Graphic;
class UiSystem;

enum class SelectState { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public Component {
public:
    bool interactable = true;
    /// The graphic the state tints; the graphic on the same object when unset.
    Ref<Graphic> targetGraphic;
    Color normalTint = kWhite;
    Color highlightedTint{0.93f, 0.93f, 0.93f, 1.0f};
    Color pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    Color selectedTint{0.90f, 0.95f, 1.0f, 1.0f};
    Color disabledTint{0.62f, 0.62f, 0.62f, 0.55f};
    /// Scale of the widget while held down.
    float pressedScale = 0.94f;

    /// Interactable, enabled and on an active object.
    bool IsInteractable() const;
    SelectState State() const;
    Color CurrentTint() const;
    bool IsPressed() const { return m_pressed; }
    bool IsHovered() const { return m_hovered; }
    bool IsSelected() const { return m_selected; }
    /// The graphic tinted by the state (targetGraphic, else the one on this object), or null.
    Graphic* TintTarget() const;

    /// A pointer click landed on this widget (the UI system calls it only when interactable).
    virtual void OnPointerClick() {}
    /// Enter or Space while selected; a click by default.
    virtual void OnSubmit() { OnPointerClick(); }
    /// Painted after the object's graphics (carets, check marks).
    virtual void PaintOverlay(const PaintContext&) const {}
    /// Whether the keyboard may select this widget with Tab.
    virtual bool Navigable() const { return true; }

    void OnDisable() override;

private:
    friend class UiSystem;
    bool m_pressed = false;
    bool m_hovered = false;
    bool m_selected = false;
};

} // namespace engine::ui
