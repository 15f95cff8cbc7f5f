// The menu scene "Playground": the arena carousel with XP locks (the preview spins on its stand,
// dark while locked, with the XP progress), and the play button that starts the match.
#include "carousel_panel.h"
#include "menu_scenes.h"

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "game/app/game.h"
#include "game/ui/menu_buttons.h"
#include "game/ui/menu_stage.h"
#include "game/ui/playground_category.h"

namespace content::menus {

namespace ui = engine::ui;
using engine::SceneObject;

namespace {

void BuildPlayground(engine::Engine& e) {
    // Previews stand at (0, 0.4, 0) and are about 1.6 units across.
    const Stage stage = MakeStage(e, engine::Vec3(0.0f, 0.4f, 0.0f), 6.8f, 30.0f, 4.0f, false);
    stage.camera->GetComponent<game::MenuStage>()->target = engine::Vec3(0.0f, 0.35f, 0.0f);
    stage.camera->GetComponent<game::MenuStage>()->swaySpeed = 0.05f;
    FrameModelLeft(stage);
    SceneObject& canvas = MakeCanvas(e, "PlaygroundCanvas");
    MakeTitle(e, canvas, "ARENAS");
    CarouselPanelStyle style;
    style.priceIcon = ui::Shape::Lock;
    style.priceTint = palette::kCream;
    style.actionLabel = "PLAY";
    style.actionColor = palette::kSun;
    style.actionIcon = ui::Shape::Play;
    style.actionName = "PlayButton";
    CarouselPanel panel = MakeCarouselPanel(e, canvas, style);
    auto& play = panel.action->AddComponent<game::PlayScene>();
    play.button = panel.action->GetComponent<ui::Button>();

    SceneObject& tab = AddCarouselTab(e, panel, "ArenaTab", "SINGLE PLAYER", 0, 1, true);
    auto& arenas = tab.AddComponent<game::PlaygroundCategory>();
    WireCarousel(arenas, panel, *stage.holder);
    BindTab(tab, arenas);

    MakeBackButton(e, canvas);
}

} // namespace

void RegisterPlaygroundScene(engine::Engine& engine) {
    engine.Scenes().Register(game::Game::PLAYGROUND_SCREEN,
                             [](engine::Engine& e, engine::Scene&) { BuildPlayground(e); });
}

} // namespace content::menus
