// The three exclusive difficulty toggles.
#include "game/bots/select_difficulty.h"

#include "engine/ui/toggle.h"

namespace game {

namespace {
// Each select method sets all three toggles through one helper, the chosen one on and the others
// off, whatever their state before; a holder that is null or has no toggle is skipped.
void SetToggle(engine::SceneObject* holder, bool on) {
    if (!holder)
        return;
    if (auto* toggle = holder->GetComponent<engine::ui::Toggle>())
        toggle->SetIsOn(on);
}
} // namespace

// All three methods take the holders in the same order, and since the types match, the compiler
// cannot catch a swap.
void SelectDifficulty::SelectEasy(engine::SceneObject* easy, engine::SceneObject* med,
                                  engine::SceneObject* hard) {
    SetToggle(easy, true);
    SetToggle(med, false);
    SetToggle(hard, false);
}

void SelectDifficulty::SelectMed(engine::SceneObject* easy, engine::SceneObject* med,
                                 engine::SceneObject* hard) {
    SetToggle(easy, false);
    SetToggle(med, true);
    SetToggle(hard, false);
}

void SelectDifficulty::SelectHard(engine::SceneObject* easy, engine::SceneObject* med,
                                  engine::SceneObject* hard) {
    SetToggle(med, false);
    SetToggle(easy, false);
    SetToggle(hard, true);
}

} // namespace game
