// The way out of a match: Escape, the phone's back key or the small pause button in the corner
// opens a panel. In single-player the panel pauses the match (time stands still) and offers RESUME
// and LEAVE. In a room the match cannot stop for the others: the panel offers BACK TO MATCH and
// LEAVE, the stick stays live under it (the fighter keeps steering), and a press outside its card,
// the same key or the corner button closes it again. LEAVE goes back to the main menu through the referee,
// which leaves the room on the way: this client's fighter is out of the match. Once an end screen shows (it
// has its own buttons), the keys and the button do nothing.
#pragma once

#include "engine/core/input.h"
#include "engine/core/object.h"
#include "game/ui/ui_base.h"

#include <vector>

namespace engine::ui {
class Joystick;
}

namespace game {

class SceneController;

class PauseMenu : public UIBase {
public:
    /// Keycodes (SDL's): Escape, and the Android back key (SDLK_AC_BACK).
    static constexpr engine::KeyCode kEscapeKey = 27;
    static constexpr engine::KeyCode kBackKey = (1 << 30) | 270;

    engine::Ref<SceneController> referee;
    engine::ObjectRef panel;        // shown while open
    engine::ObjectRef pauseButton;  // the small corner button
    engine::ObjectRef resumeButton; // RESUME, or BACK TO MATCH in a room
    engine::ObjectRef resumeLabel;  // its Text
    engine::ObjectRef heading;      // a Text: "PAUSED" or "LEAVE THE MATCH?"
    engine::ObjectRef card;         // the panel's card: a press outside it closes an online panel
    engine::ObjectRef dim;          // the dimmed screen (an Image) around the card

    bool IsOpen() const { return m_open; }
    /// Whether the match stands still for this panel (single-player only).
    bool Paused() const { return m_paused; }
    void Open();
    void Resume();
    void Leave();
    /// The key or the corner button: opens the panel, or closes it when it is open.
    void Toggle();

    void OnFirstTick() override;
    void OnFrameTick() override;
    void OnDisable() override;

private:
    /// True once the match has an end screen up (or is on its way back to the menu).
    bool MatchOver() const;
    /// Online: a press outside the card (and off the corner button, which toggles by itself).
    bool PressedOutside() const;
    void Close();
    void SetSticks(bool on);

    bool m_open = false;
    bool m_paused = false;
    bool m_online = false;    // the open panel is a room's
    float m_timeScale = 1.0f; // restored on resume
    std::vector<engine::Ref<engine::ui::Joystick>> m_sticksOff;
};

} // namespace game
