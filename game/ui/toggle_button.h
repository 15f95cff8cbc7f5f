// An on/off switch made of two buttons: `on` is shown while the switch is on (pressing it switches
// off), `off` while it is off (pressing it switches on). Each press flips the state, calls the
// handler named `callback` on the `listener` object (a named message) and shows the other button.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <string>

namespace engine::ui {
class Button;
}

namespace game {

class ToggleButton : public engine::Component {
public:
    std::string callback = "MusicToggleOnChange";
    engine::ObjectRef listener;
    engine::Ref<engine::ui::Button> on;
    engine::Ref<engine::ui::Button> off;

    bool IsOn() const { return isOn; }
    /// Stores the state and refreshes the display; calls no handler.
    void SetIsOn(bool value);

    /// Click of `on`: switches off, calls the handler, refreshes the display.
    void On();
    /// Click of `off`: switches on, calls the handler, refreshes the display.
    void Off();

    void OnFirstTick() override;

private:
    void CallHandler();
    void Refresh();

    bool isOn = false;
};

} // namespace game
