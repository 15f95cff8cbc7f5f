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

void FirstMatchHint::OnFirstTick() {
    if (auto* text = Object().GetComponent<engine::ui::Text>())
        text->SetText("");
    if (GetEngine().GetPrefs().GetInt(kShownKey, 0) >= kMatches)
        Finish();
}

bool FirstMatchHint::EndScreenUp() const {
    for (const SceneController* ref : GetEngine().FindObjectsOfType<SceneController>())
        for (const engine::ObjectRef* screen :
             {&ref->victoryScreen, &ref->gameoverScreen, &ref->tooLateScreen})
            if (*screen && (*screen)->ActiveSelf())
                return true;
    return false;
}

void FirstMatchHint::OnFrameTick() {
    if (m_done)
        return;
    auto* text = Object().GetComponent<engine::ui::Text>();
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
        prefs.SetInt(kShownKey, prefs.GetInt(kShownKey, 0) + 1);
        if (text)
            text->SetText(kText);
    }
    const double elapsed = now - m_start;
    if (elapsed >= kHoldSeconds + kFadeSeconds) {
        Finish();
        return;
    }
    const PauseMenu* pause = GetEngine().FindObjectOfType<PauseMenu>();
    if (text) // hidden under an open pause panel, held meanwhile
        text->color.a =
            pause && pause->IsOpen()
                ? 0.0f
                : static_cast<float>(std::clamp(1.0 - (elapsed - kHoldSeconds) / kFadeSeconds, 0.0, 1.0));
}

void FirstMatchHint::Finish() {
    m_done = true;
    Object().SetActive(false);
}

} // namespace game
