// HUD: singleton set-up, the labels, the boost icon and the panel's visibility by scene.
#include "game/app/hud_controller.h"
#include "game/base/singleton.h"

#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "game/progression/inventory.h"
#include "game/progression/progress_events.h"

#include <algorithm>
#include <string>

namespace game {

void HudController::OnCreate() {
    // A duplicate subscribes to nothing, and the flag makes OnFirstTick and OnDestroy return early
    // too, so it never releases a claim it did not get.
    m_duplicate = !ClaimSingleton(*this);
    if (m_duplicate)
        return;
    // This handler and those below capture this, so OnDestroy has to remove them before the
    // component goes.
    m_LoadedHandler = GetEngine().Scenes().sceneLoaded.Add(
        [this](engine::Scene& scene, engine::LoadMode mode) { OnLevelLoaded(scene, mode); });
    ProgressEvents& progress = ProgressEvents::Of(GetEngine());
    m_CoinsHandler = progress.CoinsChanged.Add([this](int32_t value) { SetCoins(value); });
    m_XPHandler = progress.XPChanged.Add([this](int32_t value) { SetXP(value); });
    m_BoostHandler = progress.BoostIconShown.Add([this](bool visible) { SetBoost(visible); });
}

void HudController::OnFirstTick() {
    if (m_duplicate)
        return;
    // The event reports the boost only when raised, so the starting state is read here; without an
    // inventory the slot shows kNoBoost.
    SetBoost(Inventory::Instance && Inventory::Instance->IsBoostAvailable(0));
}

void HudController::OnDestroy() {
    if (m_duplicate)
        return;
    if (m_LoadedHandler)
        GetEngine().Scenes().sceneLoaded.Remove(m_LoadedHandler);
    m_LoadedHandler = 0;
    // A null result means there are no subscriptions left to remove.
    if (ProgressEvents* progress = GetEngine().GetSystem<ProgressEvents>()) {
        progress->CoinsChanged.Remove(m_CoinsHandler);
        progress->XPChanged.Remove(m_XPHandler);
        progress->BoostIconShown.Remove(m_BoostHandler);
    }
    m_CoinsHandler = m_XPHandler = m_BoostHandler = 0;
    ReleaseSingleton(*this);
}

void HudController::SetXP(int32_t value) {
    if (engine::ui::Text* label = xp.Get())
        label->SetText(std::to_string(value));
}

void HudController::SetCoins(int32_t value) {
    if (engine::ui::Text* label = coins.Get())
        label->SetText(std::to_string(value));
}

void HudController::SetBoost(bool flag) {
    // Icon and caption are checked separately, so one still updates when the other is missing.
    if (engine::SceneObject* icon = boostActive.Get())
        icon->SetActive(flag);
    if (engine::ui::Text* caption = boostCaption.Get())
        caption->SetText(flag ? kBoostReady : kNoBoost);
}

void HudController::Display(bool flag) {
    if (engine::SceneObject* panel = hudHolder.Get())
        panel->SetActive(flag);
}

bool HudController::HiddenOn(std::string_view sceneName) {
    // "Main" is in the list and gives true, while "Level0" reaches the end and gives false, so any
    // unlisted scene shows the panel.
    return std::find(kHiddenOn.begin(), kHiddenOn.end(), sceneName) != kHiddenOn.end();
}

void HudController::OnLevelLoaded(engine::Scene& scene, engine::LoadMode) {
    // The load mode is ignored, so the scene loaded last decides the visibility, even if others
    // stay loaded.
    Display(!HiddenOn(scene.Name()));
}

} // namespace game
