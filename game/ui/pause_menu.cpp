// Pause and leave panel of a match (see pause_menu.h).
#include "game/ui/pause_menu.h"

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/match/match.h"
#include "game/match/match_services.h"
#include "game/match/scene_controller.h"

namespace game {

bool PauseMenu::MatchOver() const {
    const SceneController* ref = referee.Get();
    if (!ref)
        return true;
    for (const engine::ObjectRef* screen : {&ref->victoryScreen, &ref->gameoverScreen, &ref->tooLateScreen})
        if (*screen && (*screen)->ActiveSelf())
            return true;
    return false;
}

void PauseMenu::OnFirstTick() {
    if (engine::SceneObject* p = panel.Get())
        p->SetActive(false);
}

void PauseMenu::OnFrameTick() {
    engine::Input& input = GetEngine().GetInput();
    const bool over = MatchOver();
    if (engine::SceneObject* button = pauseButton.Get(); button && button->ActiveSelf() == over)
        button->SetActive(!over);
    if (over) {
        if (m_open)
            Close(); // an end screen came up behind the panel: it takes over
        return;
    }
    if (input.KeyPressed(kEscapeKey) || input.KeyPressed(kBackKey))
        Toggle();
    else if (m_open && m_online && PressedOutside())
        Close();
}

bool PauseMenu::PressedOutside() const {
    const engine::PointerState& pointer = GetEngine().GetInput().Pointer();
    if (!pointer.pressed)
        return false;
    const auto over = [&](const engine::ObjectRef& object) {
        const auto* rect = object ? object->GetComponent<engine::ui::RectTransform>() : nullptr;
        return rect && object->ActiveInHierarchy() && rect->ContainsScreenPoint(pointer.position);
    };
    return !over(card) && !over(pauseButton);
}

void PauseMenu::Toggle() {
    if (m_open)
        Resume();
    else
        Open();
}

void PauseMenu::Open() {
    if (m_open || MatchOver())
        return;
    m_open = true;
    const Match* current = Match::Of(GetEngine());
    const bool online = current && current->InRoom();
    m_online = online;
    if (engine::SceneObject* p = panel.Get())
        p->SetActive(true);
    // Online the thumb keeps steering: presses around the card reach the stick.
    if (auto* image = dim ? dim->GetComponent<engine::ui::Image>() : nullptr)
        image->raycastTarget = !online;
    if (!online)
        SetSticks(false);
    if (engine::SceneObject* resume = resumeButton.Get())
        resume->SetActive(true);
    if (engine::ui::Text* label = resumeLabel ? resumeLabel->GetComponent<engine::ui::Text>() : nullptr)
        label->SetText(online ? "BACK TO MATCH" : "RESUME");
    if (engine::ui::Text* text = heading ? heading->GetComponent<engine::ui::Text>() : nullptr)
        text->SetText(online ? "LEAVE THE MATCH?" : "PAUSED");
    if (!online) {
        // Physics, routines on scaled time and the bots stop with the clock.
        engine::Time& time = GetEngine().GetTime();
        m_timeScale = time.TimeScale();
        time.SetTimeScale(0.0f);
        m_paused = true;
    }
    ButtonSfx();
}

void PauseMenu::Close() {
    if (m_paused)
        GetEngine().GetTime().SetTimeScale(m_timeScale);
    m_paused = false;
    m_open = false;
    m_online = false;
    if (engine::SceneObject* p = panel.Get())
        p->SetActive(false);
    SetSticks(true);
}

void PauseMenu::SetSticks(bool on) {
    // The stick is drawn over every canvas: it would stand on the panel's buttons. Only the sticks
    // switched off here come back (an end screen switches them off for good).
    if (!on) {
        for (engine::ui::Joystick* stick : GetEngine().FindObjectsOfType<engine::ui::Joystick>())
            if (stick->Enabled()) {
                stick->SetEnabled(false);
                m_sticksOff.emplace_back(*stick);
            }
        return;
    }
    if (!MatchOver())
        for (const engine::Ref<engine::ui::Joystick>& stick : m_sticksOff)
            if (stick)
                stick->SetEnabled(true);
    m_sticksOff.clear();
}

void PauseMenu::Resume() {
    if (!m_open)
        return;
    Close();
    ButtonSfx();
}

void PauseMenu::Leave() {
    ButtonSfx();
    Close();
    if (SceneController* ref = referee.Get())
        ref->BackToMenu();
}

void PauseMenu::OnDisable() {
    // The arena going away while paused must not leave the menus standing still.
    if (m_paused)
        GetEngine().GetTime().SetTimeScale(m_timeScale);
    m_paused = false;
    m_open = false;
}

} // namespace game
