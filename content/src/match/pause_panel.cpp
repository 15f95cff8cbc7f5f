// Pause button and panel of a match (see pause_panel.h).
#include "match/pause_panel.h"

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "game/match/scene_controller.h"
#include "game/ui/pause_menu.h"
#include "menus/menu_kit.h"

namespace content::match {

namespace ui = engine::ui;
using engine::SceneObject;
using menus::At;
using menus::Placed;

// The menu component sits on the canvas, not on the panel it controls, and is handed each part as
// it is built. The buttons only forward to it: the corner button calls Toggle, RESUME calls Resume
// and LEAVE calls Leave, so all pause behaviour stays in the component.
void AddPausePanel(engine::Engine& engine, SceneObject& canvas, game::SceneController& referee) {
    auto& menu = canvas.AddComponent<game::PauseMenu>();
    menu.referee = &referee;
    // Each listener keeps its own copy of this Ref and tests it before the call, so a press that
    // finds it empty does nothing.
    engine::Ref<game::PauseMenu> target(menu);

    // Top right, under the boost slot.
    SceneObject& corner = Placed(engine, canvas, "PauseButton", At(1.0f, 0.0f, -20.0f, 136.0f, 92.0f, 92.0f));
    menus::MakeIconButton(engine, corner, ui::Shape::Pause, menus::palette::kPanel)
        .onClick.AddListener([target] {
            if (target)
                target->Toggle();
        });
    menu.pauseButton = &corner;

    // The panel: a dimmed screen with a card.
    SceneObject& panel = engine.CreateObject("PausePanel", &canvas);
    panel.AddComponent<ui::RectTransform>().Stretch();
    auto& dim = panel.AddComponent<ui::Image>();
    dim.color = ui::Color(0.0f, 0.0f, 0.0f, 0.45f); // single-player: also keeps presses from the stick
    menu.panel = &panel;
    // The dimming image is on the panel object itself, so both fields name one object, and the
    // card is its child.
    menu.dim = &panel;
    SceneObject& card = Placed(engine, panel, "Card", At(0.5f, 0.5f, 0.0f, 0.0f, 600.0f, 560.0f),
                               At(0.5f, 0.5f, 0.0f, 0.0f, 640.0f, 460.0f));
    menus::AddPanel(card, menus::palette::kPanel, 0.12f);
    menu.card = &card;
    SceneObject& heading = engine.CreateObject("Heading", &card);
    heading.AddComponent<ui::RectTransform>().Place({0.5f, 0.0f}, {0.0f, 36.0f}, {560.0f, 100.0f});
    menus::AddText(heading, "PAUSED", 64.0f, menus::palette::kSun, 5.0f).fitWidth = true;
    menu.heading = &heading;

    // Upright, RESUME covers 170 to 280 from the card's top and LEAVE covers 390 to 500 of its
    // 560. Sideways the card is only 460 high, so the buttons move to 160 to 264 and 306 to 410. A
    // change to one height must keep these spans apart.
    SceneObject& resume = Placed(engine, card, "ResumeButton", At(0.5f, 0.0f, 0.0f, 170.0f, 420.0f, 110.0f),
                                 At(0.5f, 0.0f, 0.0f, 160.0f, 420.0f, 104.0f));
    menus::MakeButton(engine, resume, "RESUME", menus::palette::kLeaf, 48.0f, ui::Shape::Play)
        .onClick.AddListener([target] {
            if (target)
                target->Resume();
        });
    menu.resumeButton = &resume;
    menu.resumeLabel = resume.FindChild("Label");
    // The label is found by name, so both the child and its text are tested; if either is absent,
    // only the width fit is skipped.
    if (auto* label = menu.resumeLabel ? menu.resumeLabel->GetComponent<ui::Text>() : nullptr)
        label->fitWidth = true; // BACK TO MATCH online
    SceneObject& leave = Placed(engine, card, "LeaveButton", At(0.5f, 1.0f, 0.0f, -60.0f, 420.0f, 110.0f),
                                At(0.5f, 1.0f, 0.0f, -50.0f, 420.0f, 104.0f));
    menus::MakeButton(engine, leave, "LEAVE", menus::palette::kCoral, 48.0f, ui::Shape::ArrowLeft)
        .onClick.AddListener([target] {
            if (target)
                target->Leave();
        });
}

} // namespace content::match
