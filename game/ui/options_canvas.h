// The options screen: three switches for music, sound effects and vibrations. Opening the screen
// shows the settings of Game without changing them; each switch press changes one setting at once
// (it reaches the preference store at the inventory's next save).
#pragma once

#include "engine/core/object.h"
#include "game/ui/ui_base.h"

namespace game {

class ToggleButton;

class OptionsCanvas : public UIBase {
public:
    engine::Ref<ToggleButton> music;
    engine::Ref<ToggleButton> sound;
    engine::Ref<ToggleButton> vibrations;
    /// True only while the first tick sets the switches up, so the set-up clicks nothing.
    bool ignoreSound = false;

    void MusicToggleOnChange();
    /// Clicks even when sound was just switched off.
    void SoundToggleOnChange();
    /// The pulse follows the setting from before the change.
    void VibrationsToggleOnChange();

    void OnCreate() override;
    void OnFirstTick() override;
};

} // namespace game
