// Play, back, home and no-connection buttons of the menus.
#include "game/ui/menu_buttons.h"

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "game/app/game.h"
#include "game/app/sound_manager.h"
#include "game/ui/pause_menu.h"

namespace game {

void PlayScene::OnFirstTick() {
    if (button)
        button->onClick.AddListener([this] { OnClick(); });
}

void PlayScene::OnClick() {
    ButtonSfx();
    if (SoundManager::Instance)
        SoundManager::Instance->StopMenu();
    if (Game::Instance)
        Game::Instance->Play();
}

void BackToMenu::OnCreate() {
    if (button)
        button->onClick.AddListener([this] { OnClick(); });
}

// True only in the frame the key goes down, so callers have to ask every frame.
bool BackPressed(engine::Engine& engine) {
    const engine::Input& input = engine.GetInput();
    return input.KeyPressed(PauseMenu::kEscapeKey) || input.KeyPressed(PauseMenu::kBackKey);
}

void BackToMenu::OnFrameTick() {
    // Once the key has been taken, later presses are ignored, so the main menu is requested only
    // once this way.
    if (m_Left || !BackPressed(GetEngine()))
        return;
    // While a text field has focus the key belongs to it; the player needs a second press to leave
    // the screen.
    const engine::ui::UiSystem* ui = engine::ui::FindUiSystem(GetEngine());
    if (ui && ui->FocusedField())
        return; // Escape ends the edit first
    m_Left = true;
    OnClick();
}

void NoConnectionScreen::OnFrameTick() {
    if (BackPressed(GetEngine()))
        OnMainMenu();
}

void BackToMenu::OnClick() {
    ButtonSfx();
    if (Game::Instance)
        Game::Instance->DisplayScreen(Game::MAIN_SCENE);
}

void HomeButton::OnEnable() {
    // Without a Game instance the mode counts as not multiplayer and the button shows. Switching
    // the object off here lasts until something activates it again, which runs this check anew.
    const bool multiplayer = Game::Instance && Game::Instance->ChosenSceneMode() == Game::MULTIPLAYER_SCENE;
    Object().SetActive(!multiplayer);
}

void NoConnectionScreen::OnMainMenu() {
    if (Game::Instance)
        Game::Instance->DisplayScreen(Game::MAIN_SCENE);
    ButtonSfx();
}

void NoConnectionScreen::OnRetry() {
    ButtonSfx();
    // Replace mode: the matchmaking scene takes the place of this one.
    GetEngine().Scenes().Load(Game::SEARCHING_PLAYERS, engine::LoadMode::Replace);
}

} // namespace game
