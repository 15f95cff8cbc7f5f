// The look of a tab: a toggle of the screen's tab group with a background image. The selected tab
// is white, taller (120 against 100 canvas units) and drawn over its neighbours; the others are
// grey. A tab selected by the player clicks; the set-up at the first tick is silent.
#pragma once

#include "engine/core/object.h"
#include "engine/ui/color.h"
#include "game/ui/ui_base.h"

namespace engine::ui {
class Toggle;
class Image;
} // namespace engine::ui

namespace game {

class ToggleTabController : public UIBase {
public:
    engine::Ref<engine::ui::Toggle> toggle;
    engine::Ref<engine::ui::Image> image;
    engine::ui::Color colorHidden{0.5f, 0.5f, 0.5f, 1.0f};
    engine::ui::Color colorDefault = engine::ui::kWhite;

    /// The tab's toggle (on = selected), or null.
    engine::ui::Toggle* Toggle() const { return toggle.Get(); }

    /// Restyles the tab after its toggle changed; clicks when the player selected it (not forced).
    void OnValueChange(bool forced);
    void ChangeColor();
    void ChangeSize();
    /// Draws the tab over its siblings.
    void Forward();

    void OnCreate() override;
    void OnFirstTick() override;
};

} // namespace game
