// The kill label above the own player.
#include "game/match/player_kills.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/app/game.h"
#include "game/base/config.h"
#include "game/match/character.h"
#include "game/match/match.h"
#include "game/match/match_services.h"
#include "game/match/match_tuning.h"

#include <string>

namespace game {

// The label is set up once, after a delay, and then driven along two paths. OnFrameTick moves it
// to the screen point above the player's head, while Display writes the count and leaves the
// animation to the delayed DisplayForWhile. Both do nothing until Start_late has set
// isInitialized, so a kill before that shows no label.
void PlayerKills::OnFirstTick() {
    StartRoutine(Start_late());
}

engine::Routine PlayerKills::Start_late() {
    co_await engine::WaitSeconds(match_tuning::kKillLabelStartDelay);
    m_Match = Match::Of(GetEngine());
    engine::SceneObject* p = m_Match ? m_Match->OwnFighter() : nullptr;
    player = p;
    playerCharacter = p ? p->GetComponent<Character>() : nullptr;
    if (engine::SceneObject* label = killLabel.Get()) {
        if (engine::SceneObject* first = label->Child(0))
            animator = first->GetComponent<engine::anim::Animator>();
        rect = label->GetComponent<engine::ui::RectTransform>();
        text = label->GetComponentInChildren<engine::ui::Text>(true);
        if (text)
            text->SetFontSize(static_cast<float>(Config::PLAYER_KILLS_SIZE));
    }
    // Set even when the match, the fighter or the label was not found, so the other methods still
    // test each reference before using it.
    isInitialized = true;
}

void PlayerKills::Display(int kills) {
    if (!isInitialized)
        return;
    if (text)
        text->SetText("+" + std::to_string(kills));
    StartRoutine(DisplayForWhile(match_tuning::kKillLabelDisplayDelay, 0.0f));
}

engine::Routine PlayerKills::DisplayForWhile(float delay, float /*duration*/) {
    co_await engine::WaitSeconds(delay);
    Character* c = playerCharacter.Get();
    // The fighter can die or vanish during the wait; the text Display wrote is then cleared
    // instead of animated.
    if (!player || !c || c->IsDead()) {
        if (text)
            text->SetText("");
    } else if (animator) {
        animator->SetTrigger("Play");
    }
}

engine::Vec3 PlayerKills::AnchorPoint(const engine::Vec3& position, float scaleY, bool multiplayer) {
    using namespace match_tuning;
    // The height is a fixed part plus a part that grows with the scale: at scaleY 2 the second
    // part is twice that at scaleY 1, so the label rises with a growing fighter.
    if (multiplayer)
        return position + engine::Vec3(0.0f, kKillLabelRoomHeight, 0.0f) +
               engine::Vec3(0.0f, scaleY * kKillLabelRoomScaleHeight, 0.0f);
    return position + engine::Vec3(0.0f, kKillLabelHeight, 0.0f) +
           engine::Vec3(0.0f, scaleY * kKillLabelScaleHeight, 0.0f);
}

void PlayerKills::OnFrameTick() {
    engine::SceneObject* p = player.Get();
    if (!isInitialized || !p)
        return;
    const engine::Vec3 anchor = AnchorPoint(p->Position(), p->LocalScale().y, m_Match && m_Match->InRoom());
    // A camera that still exists but was switched off is replaced as well.
    if (!m_Camera || !m_Camera->IsActiveAndEnabled())
        m_Camera = engine::render::Camera::Main(GetEngine());
    engine::render::Camera* camera = m_Camera.Get();
    if (!camera || !rect)
        return;
    const engine::Vec3 screen = camera->WorldToScreen(anchor);
    rect->SetPosition({screen.x, screen.y});
}

} // namespace game
