// The newcomer's hint over the joystick (see first_match_hint.h).
#include "game/ui/first_match_hint.h"

#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/ui/text.h"
#include "game/app/game.h"
#include "game/match/scene_controller.h"
#include "game/ui/pause_menu.h"

#include <algorithm>

namespace game {

// Shows two lines of text for a limited time in a player's early matches. OnFirstTick ends the
// hint at once when the stored count has reached its limit; otherwise OnFrameTick waits for the
// player, raises the count, fills the lines and then drives their opacity from the elapsed time.
// Finish is the one way out: it sets m_done and deactivates the object.
const char* FirstMatchHint::ControlsLine(engine::ui::UiSystem::Controls controls) {
    using Controls = engine::ui::UiSystem::Controls;
    switch (controls) {
    case Controls::Touch:
        return kDragToSteer;
    case Controls::Gamepad:
        return kStickToSteer;
    case Controls::Keys:
        break;
    }
    return kKeysToSteer;
}

std::string FirstMatchHint::GoalLine(std::string_view sea) {
    return "BUMP THE OTHERS INTO THE " + std::string(sea.empty() ? "WATER" : sea);
}

void FirstMatchHint::SetLines(const std::string& controls, const std::string& goal) {
    if (engine::ui::Text* line = controlsLine.Get())
        line->SetText(controls);
    if (engine::ui::Text* line = goalLine.Get())
        line->SetText(goal);
}

void FirstMatchHint::SetOpacity(float alpha) {
    for (engine::ui::Text* line : {controlsLine.Get(), goalLine.Get()})
        if (line)
            line->color.a = alpha;
}

void FirstMatchHint::OnFirstTick() {
    // Blank until the player exists, so text set in the scene doesn't show early.
    SetLines("", "");
    if (GetEngine().GetPrefs().GetInt(kShownKey, 0) >= kMatches)
        Finish();
}

bool FirstMatchHint::EndScreenUp() const {
    for (const SceneController* ref : GetEngine().FindObjectsOfType<SceneController>())
        for (const engine::ObjectRef* screen :
             {&ref->victoryScreen, &ref->gameoverScreen, &ref->tooLateScreen, &ref->watchingScreen})
            if (*screen && (*screen)->ActiveSelf())
                return true;
    return false;
}

void FirstMatchHint::OnFrameTick() {
    if (m_done)
        return;
    // End screens are looked for only once the hint has come up; before that the wait for the
    // player goes on.
    if (m_started && EndScreenUp()) {
        Finish(); // the match is over: the screens take the place
        return;
    }
    const double now = GetEngine().GetTime().Now(); // match time: a paused match holds the hint
    if (!m_started) {
        if (!Game::Instance || !Game::Instance->Player())
            return; // comes up with the player's fighter
        m_started = true;
        m_start = now;
        engine::Prefs& prefs = GetEngine().GetPrefs();
        // Counted when the hint appears, so a match left early still uses one up. A stored 2
        // becomes 3 here, and the next OnFirstTick finishes at once.
        prefs.SetInt(kShownKey, prefs.GetInt(kShownKey, 0) + 1);
        const engine::ui::UiSystem* ui = engine::ui::FindUiSystem(GetEngine());
        SetLines(ControlsLine(ui ? ui->PlayerControls() : engine::ui::UiSystem::Controls::Keys),
                 GoalLine(sea));
    }
    const double elapsed = now - m_start;
    // Ends at 5.5 seconds. Until 4.0 the fade formula below gives 1 or more and is clamped to 1;
    // at 4.75 it gives 1 - 0.75 / 1.5 = 0.5.
    if (elapsed >= kHoldSeconds + kFadeSeconds) {
        Finish();
        return;
    }
    const PauseMenu* pause = GetEngine().FindObjectOfType<PauseMenu>();
    // Hidden under an open pause panel, held meanwhile.
    SetOpacity(pause && pause->IsOpen()
                   ? 0.0f
                   : static_cast<float>(std::clamp(1.0 - (elapsed - kHoldSeconds) / kFadeSeconds, 0.0, 1.0)));
}

void FirstMatchHint::Finish() {
    m_done = true;
    Object().SetActive(false);
}

} // namespace game
