// Button feedback shared by every menu widget.
#include "game/ui/ui_base.h"

#include "game/app/game.h"
#include "game/app/sound_manager.h"
#include "game/ui/haptics.h"

namespace game {

void UIBase::ButtonSfx(bool forcedPlay) {
    if (SoundManager* sound = SoundManager::Instance.Get())
        sound->PlayUI(forcedPlay);
    // Runs whether or not a sound played: forcedPlay affects the click alone.
    ButtonVibrate();
}

void UIBase::ButtonVibrate() {
    // Instance is tested first, so without a Game there is no pulse.
    if (Game::Instance && Game::Instance->VibrationIsOn())
        ui::Pulse(GetEngine(), ui::PulseKind::MediumImpact);
}

} // namespace game
