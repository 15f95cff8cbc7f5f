// Tab look: colour, height and draw order follow the tab's toggle.
#include "game/ui/toggle_tab_controller.h"

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "game/ui/ui_tuning.h"

namespace game {

void ToggleTabController::OnCreate() {
    toggle = Object().GetComponent<engine::ui::Toggle>();
    image = Object().GetComponent<engine::ui::Image>();
}

void ToggleTabController::OnFirstTick() {
    // Must precede OnValueChange(), which paints with colorHidden. The text has to stay a valid
    // colour, as the parse result is dereferenced unchecked; 8D is 141 of 255, about 0.55 grey.
    colorHidden = *engine::ui::ParseHexColor("#8D8D8DFF");
    OnValueChange(true);
}

void ToggleTabController::OnValueChange(bool forced) {
    ChangeColor();
    ChangeSize();
    // A missing toggle counts as not selected, here and in the two restyling methods.
    const bool selected = toggle && toggle->IsOn();
    if (selected)
        Forward();
    if (!forced && selected)
        ButtonSfx();
}

void ToggleTabController::ChangeColor() {
    if (engine::ui::Image* background = image.Get())
        background->color = toggle && toggle->IsOn() ? colorDefault : colorHidden;
}

void ToggleTabController::ChangeSize() {
    if (auto* rect = Object().GetComponent<engine::ui::RectTransform>())
        rect->SetHeight(toggle && toggle->IsOn() ? ui_tuning::kSelectedTabHeight
                                                 : ui_tuning::kHiddenTabHeight);
}

void ToggleTabController::Forward() {
    // Later siblings are drawn on top, so this reorders the parent's children; don't rely on a
    // tab's child index.
    Object().SetAsLastSibling();
}

} // namespace game
