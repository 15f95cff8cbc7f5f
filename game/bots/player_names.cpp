// Name labels above nearby fighters (see player_names.h).
#include "game/bots/player_names.h"
#include "game/bots/bot_tuning.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_audit.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/base/config.h"
#include "game/match/match.h"
#include "game/match/scene_controller.h"

#include <algorithm>
#include <utility>

namespace game {

namespace {

using engine::ui::Rect;

/// A fighter that may get a label this frame.
struct Wanted {
    const RosterEntry* entry = nullptr;
    engine::Vec2 point{0.0f}; // where the label's centre goes, screen pixels
    float depth = 0.0f;       // distance from the camera
};

bool Visible(const engine::ui::Text& text) {
    return text.IsActiveAndEnabled() && !text.text.empty() && text.color.a > 0.05f;
}

bool CoversAny(const Rect& box, const std::vector<Rect>& others) {
    return std::any_of(others.begin(), others.end(),
                       [&](const Rect& o) { return engine::ui::BoxesOverlap(box, o); });
}

Rect Moved(const Rect& box, engine::Vec2 by) {
    return {box.min + by, box.max + by};
}

/// How far `box` must move to stand inside the screen less a margin (none when it does).
engine::Vec2 IntoScreen(const Rect& box, engine::Vec2 screen) {
    const float m = bot_tuning::kLabelScreenMargin;
    engine::Vec2 by{0.0f};
    if (box.min.x < m)
        by.x = m - box.min.x;
    else if (box.max.x > screen.x - m)
        by.x = screen.x - m - box.max.x;
    if (box.min.y < m)
        by.y = m - box.min.y;
    else if (box.max.y > screen.y - m)
        by.y = screen.y - m - box.max.y;
    return by;
}

} // namespace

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
        text.fitWidth = label->fitWidth;
    }
    texts.clear();
    for (engine::ui::Text* t : Object().GetComponentsInChildren<engine::ui::Text>(true))
        texts.emplace_back(t);
    isInitialized = true;
}

std::vector<Rect> PlayerNames::BlockedBoxes() const {
    std::vector<Rect> boxes;
    for (const engine::ObjectRef& ref : blockers) {
        const engine::SceneObject* blocker = ref.Get();
        if (!blocker || !blocker->ActiveInHierarchy())
            continue;
        if (const auto* image = blocker->GetComponent<engine::ui::Image>();
            image && image->IsActiveAndEnabled()) {
            if (const auto* rect = blocker->GetComponent<engine::ui::RectTransform>())
                boxes.push_back(rect->ScreenRect());
            continue;
        }
        // A group (a line of text, a counter with its icon): the letters and pictures in it.
        for (const engine::ui::Text* text : blocker->GetComponentsInChildren<engine::ui::Text>())
            if (Visible(*text))
                boxes.push_back(engine::ui::InkBoxOf(*text));
        for (const engine::ui::Image* image : blocker->GetComponentsInChildren<engine::ui::Image>())
            if (image->IsActiveAndEnabled() && image->color.a > 0.05f)
                if (const auto* rect = image->Object().GetComponent<engine::ui::RectTransform>())
                    boxes.push_back(rect->ScreenRect());
    }
    return boxes;
}

std::vector<Rect> PlayerNames::ShownLabelBoxes() const {
    std::vector<Rect> boxes;
    for (const auto& ref : texts)
        if (const engine::ui::Text* text = ref.Get(); text && Visible(*text))
            boxes.push_back(engine::ui::InkBoxOf(*text));
    return boxes;
}

void PlayerNames::OnFrameTick() {
    if (!isInitialized)
        return;
    engine::Engine& eng = GetEngine();
    const engine::ui::UiSystem* ui = engine::ui::FindUiSystem(eng);
    const engine::render::Camera* camera = engine::render::Camera::Main(eng);
    SceneController* referee = sceneController.Get();
    const Match* match = Match::Of(eng);
    // An end screen covers the arena: no label stands over its title or rows.
    bool covered = !ui || !camera || !referee;
    if (referee)
        for (const engine::ObjectRef* screen :
             {&referee->victoryScreen, &referee->gameoverScreen, &referee->tooLateScreen})
            covered = covered || (*screen && (*screen)->ActiveSelf());

    std::vector<Wanted> wanted;
    if (!covered) {
        const engine::Vec3 eye = camera->Object().Position();
        const engine::SceneObject* own = match ? match->OwnFighter() : nullptr;
        for (const RosterEntry& entry : referee->AllWarriors()) {
            const engine::SceneObject* fighter = entry.fighter.Get();
            // The own fighter wears its ring instead.
            if (!fighter || entry.own || fighter == own)
                continue;
            const engine::Vec3 p = fighter->Position();
            const float depth = engine::Length(p - eye);
            if (depth > static_cast<float>(visibilityDistance))
                continue;
            const engine::Vec3 anchor =
                p + engine::Vec3(0.0f,
                                 bot_tuning::kLabelHeight +
                                     bot_tuning::kLabelScaleHeight * fighter->LocalScale().y,
                                 0.0f);
            engine::Vec2 point;
            if (ui->WorldToScreen(anchor, point))
                wanted.push_back({&entry, point, depth});
        }
    }
    // The nearest fighters are named first: a farther label yields its place.
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const Wanted& a, const Wanted& b) { return a.depth < b.depth; });

    const engine::Vec2 screen = ui ? ui->ScreenSize() : engine::Vec2(0.0f);
    const std::vector<Rect> blocked = BlockedBoxes();
    std::vector<Rect> placed;
    size_t i = 0;
    for (const Wanted& w : wanted) {
        if (i >= texts.size())
            break;
        engine::ui::Text* text = texts[i].Get();
        auto* rect = text ? text->Object().GetComponent<engine::ui::RectTransform>() : nullptr;
        if (!rect)
            continue;
        text->SetText(w.entry->nickname);
        text->Object().SetActive(true);
        // The box the letters cover with the label centred on its point.
        const engine::Vec2 was = rect->Position();
        rect->SetPosition(w.point);
        const Rect home = engine::ui::InkBoxOf(*text);
        Rect box = Moved(home, IntoScreen(home, screen));
        // Up above whatever it covers (a nearer label, a blocker), a few times at most.
        for (int tries = 0;
             tries < bot_tuning::kLabelNudges && (CoversAny(box, placed) || CoversAny(box, blocked));
             ++tries) {
            float top = box.min.y;
            for (const std::vector<Rect>* others : {&std::as_const(placed), &blocked})
                for (const Rect& other : *others)
                    if (engine::ui::BoxesOverlap(box, other))
                        top = std::min(top, other.min.y);
            box = Moved(box, {0.0f, top - bot_tuning::kLabelGap - box.max.y});
            box = Moved(box, IntoScreen(box, screen));
        }
        if (CoversAny(box, placed) || CoversAny(box, blocked) ||
            IntoScreen(box, screen) != engine::Vec2(0.0f)) {
            text->Object().SetActive(false); // nowhere to stand: this farther one is left out
            rect->SetPosition(was);
            continue;
        }
        placed.push_back(box);
        // Small moves are ignored, so labels do not jitter.
        const engine::Vec2 goal = w.point + (box.min - home.min);
        rect->SetPosition(glm::length(was - goal) > bot_tuning::kJitterLimit ? goal : was);
        ++i;
    }
    for (; i < texts.size(); ++i)
        if (engine::ui::Text* text = texts[i].Get())
            text->Object().SetActive(false);
}

} // namespace game
