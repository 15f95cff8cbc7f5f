// Name labels above nearby fighters.
#include "game/bots/player_names.h"
#include "game/bots/bot_tuning.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/base/config.h"
#include "game/match/match.h"
#include "game/match/scene_controller.h"

namespace game {

// Shows fighters' nicknames on a small pool of screen labels, and only in a room, because
// isInitialized stays false elsewhere and the frame tick then returns at once. Set-up copies the
// placed label and gathers the pool. Each frame then walks the referee's warriors in list order,
// gives each visible one the next free label, and hides the labels left over.
void PlayerNames::OnFirstTick() {
    const Match* match = Match::Of(GetEngine());
    if (!match || !match->InRoom())
        return;
    sceneController = GetEngine().FindObjectOfType<SceneController>();
    Initialize(bot_tuning::kLabelCopies);
}

void PlayerNames::Initialize(int count) {
    engine::ui::Text* label = Object().GetComponentInChildren<engine::ui::Text>(true);
    if (!label)
        return;
    // Set before copying, because the copies read their font size from this label.
    label->SetFontSize(static_cast<float>(Config::PLAYER_NAME_SIZE));
    engine::SceneObject& source = label->Object();
    for (int i = 0; i < count; ++i) {
        engine::SceneObject& copy = GetEngine().CreateObject(source.Name(), &Object());
        auto& rect = copy.AddComponent<engine::ui::RectTransform>();
        // Every label of the pool has the placed label's box, so each one sits the same way on
        // the point it is moved to.
        if (const auto* placed = source.GetComponent<engine::ui::RectTransform>()) {
            rect.anchorMin = placed->anchorMin;
            rect.anchorMax = placed->anchorMax;
            rect.pivot = placed->pivot;
            rect.sizeDelta = placed->sizeDelta;
        }
        auto& text = copy.AddComponent<engine::ui::Text>();
        text.fontSize = label->fontSize;
        text.color = label->color;
        text.alignment = label->alignment;
        text.outlineWidth = label->outlineWidth;
    }
    // Gathered after the copies exist, so the placed label joins the pool: 4 copies plus 1 make 5.
    // Clearing first keeps a label from being listed twice.
    texts.clear();
    for (engine::ui::Text* t : Object().GetComponentsInChildren<engine::ui::Text>(true))
        texts.emplace_back(t);
    isInitialized = true;
}

void PlayerNames::OnFrameTick() {
    if (!isInitialized)
        return;
    // The main camera is looked up again only when the one kept is gone or switched off: the
    // lookup walks every object of the scene.
    if (!m_Camera || !m_Camera->IsActiveAndEnabled())
        m_Camera = engine::render::Camera::Main(GetEngine());
    engine::render::Camera* camera = m_Camera.Get();
    SceneController* referee = sceneController.Get();
    if (!camera || !referee)
        return;
    const engine::Vec3 eye = camera->Object().Position();
    size_t i = 0;
    // An end screen covers the arena: no label stands over its title or rows.
    bool covered = false;
    for (const engine::ObjectRef* screen :
         {&referee->victoryScreen, &referee->gameoverScreen, &referee->tooLateScreen})
        covered = covered || (*screen && (*screen)->ActiveSelf());
    for (const RosterEntry& entry : referee->AllWarriors()) {
        // Leaving here keeps i at 0, so the last loop hides the whole pool.
        if (covered)
            break;
        engine::SceneObject* fighter = entry.fighter.Get();
        if (!fighter)
            continue;
        const engine::Vec3 p = fighter->Position();
        // Measured from the camera, not from the player's own fighter; a fighter at exactly
        // visibilityDistance still gets a label.
        if (engine::Length(p - eye) > static_cast<float>(visibilityDistance))
            continue;
        // The height grows with the fighter: y scale 1 puts the label 0.7 + 2.7 = 3.4 units up,
        // scale 2 puts it 6.1 up.
        const engine::Vec3 anchor =
            p + engine::Vec3(
                    0.0f, bot_tuning::kLabelHeight + bot_tuning::kLabelScaleHeight * fighter->LocalScale().y,
                    0.0f);
        const engine::Vec3 screen = camera->WorldToScreen(anchor);
        // A negative depth lies behind the camera, where the projected point would put a label on
        // screen for a fighter out of view.
        if (screen.z < 0.0f)
            continue;
        if (i >= texts.size())
            break;
        engine::ui::Text* text = texts[i].Get();
        if (text) {
            text->SetText(entry.nickname);
            text->Object().SetActive(true);
            if (auto* rect = text->Object().GetComponent<engine::ui::RectTransform>()) {
                const engine::Vec2 now = rect->Position();
                const engine::Vec2 goal{screen.x, screen.y};
                // The gap is taken from where the label was last placed, so slow drift adds up and
                // moves it once it passes the limit.
                if (glm::length(now - goal) > bot_tuning::kJitterLimit)
                    rect->SetPosition(goal);
            }
        }
        // The slot is used up even if its label is gone, so the next fighter tries the next one.
        ++i;
    }
    // Continues from the first unused slot, so labels shown last frame do not linger.
    for (; i < texts.size(); ++i)
        if (engine::ui::Text* text = texts[i].Get())
            text->Object().SetActive(false);
}

} // namespace game
