// Buttons: click handlers run on a pointer click, on Enter/Space while the button is selected, or
// when code calls Click() (which, like a press, does nothing on a hidden or non-interactable
// button).
//
//   auto& play = object.AddComponent<ui::Button>();
//   play.onClick.AddListener([this] { OnPlayClick(); });
//   play.onClick.RemoveAllListeners();
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Button : public Selectable {
public:
    UiEvent<> onClick;

    /// Presses the button from code: runs the click handlers if it is interactable. Returns
    /// whether they ran.
    bool Click();

    void OnPointerClick() override { Click(); }
};

} // namespace engine::ui
