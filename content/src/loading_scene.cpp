// The "Loading" scene: a full-screen backdrop with a title and the loading bar the load pipeline
// moves while an arena loads behind it.
#include "content/app_scenes.h"

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "game/app/game.h"
#include "game/app/loading_gui_screen.h"

namespace content {

namespace ui = engine::ui;

// Builds one UI tree: the root carries the canvas and the screen component, and the backdrop,
// title and bar hang under it. The root must come first because the others name it as parent.
void BuildLoadingScene(engine::Engine& engine) {
    engine::SceneObject& root = engine.CreateObject("LoadingScreen");
    root.SetLayer(engine::Layers::kUI);
    auto& canvas = root.AddComponent<ui::Canvas>();
    // The match canvas uses 5, so 100 leaves room for layers between.
    canvas.sortOrder = 100; // over the arena being loaded
    canvas.scaleMode = ui::CanvasScaleMode::FitReference;
    auto& screen = root.AddComponent<game::LoadingGuiScreen>();

    engine::SceneObject& backdrop = engine.CreateObject("Backdrop", &root);
    backdrop.AddComponent<ui::RectTransform>().Stretch();
    backdrop.AddComponent<ui::Image>().color = ui::ColorFromBytes(18, 44, 84);

    engine::SceneObject& title = engine.CreateObject("Title", &root);
    title.AddComponent<ui::RectTransform>().Place({0.5f, 0.42f}, {0.0f, 0.0f}, {900.0f, 120.0f});
    auto& titleText = title.AddComponent<ui::Text>();
    titleText.SetText("LOADING");
    titleText.SetFontSize(72.0f);
    titleText.outlineWidth = 3.0f;

    engine::SceneObject& bar = engine.CreateObject("LoadingBar", &root);
    // Anchors are fractions of the parent, so 0.6 against the title's 0.42 puts the two anchor
    // points 180 units apart on a canvas 1000 high.
    bar.AddComponent<ui::RectTransform>().Place({0.5f, 0.6f}, {0.0f, 0.0f}, {720.0f, 44.0f});
    // Set last, since the bar has to exist before the screen can point to it.
    screen.LoadingBar = &bar.AddComponent<ui::LoadingBar>();
}

void RegisterLoadingScene(engine::Engine& engine) {
    // The lambda captures nothing and builds with the engine it is passed.
    engine.Scenes().Register(game::Game::LOADING_SCENE,
                             [](engine::Engine& e, engine::Scene&) { BuildLoadingScene(e); });
}

} // namespace content
