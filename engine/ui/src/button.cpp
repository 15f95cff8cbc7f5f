// Buttons: click dispatch.
#include "engine/ui/button.h"

namespace engine::ui {

bool Button::Click() {
    if (!IsInteractable())
        return false;
    onClick.Invoke();
    return true;
}

} // namespace engine::ui
