// The options screen's switches and the settings they change.
#include "game/ui/options_canvas.h"

#include "game/app/game.h"
#include "game/ui/toggle_button.h"

namespace game {

// Keeps three switches in step with the settings in Game. Handlers are registered by message name
// at creation, and the first tick then copies Game's values into the switches. Later changes flow
// the other way, from switch to Game.
void OptionsCanvas::OnCreate() {
    OnMessage("MusicToggleOnChange", [this](const std::any&) { MusicToggleOnChange(); });
    OnMessage("SoundToggleOnChange", [this](const std::any&) { SoundToggleOnChange(); });
    OnMessage("VibrationsToggleOnChange", [this](const std::any&) { VibrationsToggleOnChange(); });
}

void OptionsCanvas::OnFirstTick() {
    Game* game = Game::Instance.Get();
    // Raised before the first SetIsOn and dropped after the last, so the music and vibration
    // handlers make no click if those calls reach them.
    ignoreSound = true;
    if (music && game)
        music->SetIsOn(game->MusicIsOn());
    if (sound && game)
        sound->SetIsOn(game->SoundIsOn());
    if (vibrations && game)
        vibrations->SetIsOn(game->VibrationIsOn());
    ignoreSound = false;
}

void OptionsCanvas::MusicToggleOnChange() {
    if (!ignoreSound)
        ButtonSfx();
    if (Game::Instance && music)
        Game::Instance->SetMusicIsOn(music->IsOn());
}

void OptionsCanvas::SoundToggleOnChange() {
    ButtonSfx(true);
    if (Game::Instance && sound)
        Game::Instance->SetSoundIsOn(sound->IsOn());
}

void OptionsCanvas::VibrationsToggleOnChange() {
    if (!ignoreSound)
        ButtonSfx();
    if (Game::Instance && vibrations)
        Game::Instance->SetVibrationIsOn(vibrations->IsOn());
}

} // namespace game
