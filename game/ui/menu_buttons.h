// The small single-purpose buttons of the menu scenes: the arena screen's play button, the back
// button to the main menu, the home button that hides itself in multiplayer, and the button of the
// no-connection screen (MAIN MENU and RETRY).
#pragma once

#include "engine/core/object.h"
#include "game/ui/ui_base.h"

namespace engine::ui {
class Button;
}

namespace game {

/// Plays the chosen arena (menu music stops).
class PlayScene : public UIBase {
public:
    engine::Ref<engine::ui::Button> button;
    void OnClick();
    void OnFirstTick() override;
};

/// Shows the main menu, when its button is pressed or on Escape, a phone's back key or the
/// browser's back gesture (unless a text field has the keyboard).
class BackToMenu : public UIBase {
public:
    engine::Ref<engine::ui::Button> button;
    void OnClick();
    void OnCreate() override;
    void OnFrameTick() override;

private:
    bool m_Left = false; // the key leaves once: the main menu is on its way
};

/// Escape or a back key pressed in this frame (a field being typed in keeps its own Escape).
bool BackPressed(engine::Engine& engine);

/// Shown exactly when the play mode is not multiplayer, checked each time it is enabled; its
/// click is bound by the scene.
class HomeButton : public engine::Component {
public:
    void OnEnable() override;
};

/// Leads from the no-connection screen back to the main menu; bound by the scene.
class NoConnectionScreen : public UIBase {
public:
    engine::Ref<engine::ui::Button> button;
    void OnMainMenu();
    /// Tries again: the matchmaking screen, which connects anew.
    void OnRetry();
    /// Back (Escape, a back key or gesture) is MAIN MENU.
    void OnFrameTick() override;
};

} // namespace game
