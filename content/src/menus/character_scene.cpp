// The menu scene "Character": the owned fighters and the owned styles of the chosen one, in two
// tabs over shared arrows and the name plate; the choice is the fighter the next match spawns.
#include "carousel_panel.h"
#include "menu_scenes.h"

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "game/app/game.h"
#include "game/ui/character_categories.h"

namespace content::menus {

namespace ui = engine::ui;
using engine::SceneObject;

namespace {

void BuildCharacter(engine::Engine& e) {
    const Stage stage = MakeStage(e, engine::Vec3(0.0f), 3.0f, 12.0f, 1.8f);
    FrameModelLeft(stage);
    SceneObject& canvas = MakeCanvas(e, "CharacterCanvas");
    MakeTitle(e, canvas, "FIGHTERS");
    CarouselPanelStyle style;
    style.price = false;
    style.check = false;
    CarouselPanel panel = MakeCarouselPanel(e, canvas, style);

    SceneObject& characterTab = AddCarouselTab(e, panel, "CharacterTab", "FIGHTER", 0, 2, true);
    SceneObject& skinTab = AddCarouselTab(e, panel, "SkinTab", "STYLE", 1, 2, false);
    auto& characters = characterTab.AddComponent<game::CharacterCategoryCharacter>();
    auto& skins = skinTab.AddComponent<game::CharacterCategorySkin>();
    WireCarousel(characters, panel, *stage.holder);
    WireCarousel(skins, panel, *stage.holder);
    BindTab(characterTab, characters);
    BindTab(skinTab, skins);

    SceneObject& hint = Placed(e, canvas, "Hint", At(0.5f, 1.0f, 0.0f, -290.0f, 680.0f, 52.0f),
                               At(1.0f, 0.5f, -40.0f, 30.0f, 520.0f, 48.0f));
    auto& hintText = AddText(hint, "YOUR FIGHTER IN THE NEXT MATCH", 27.0f, palette::kCream, 2.0f);
    hintText.fitWidth = true;
    // With one fighter (or style) owned, a step says where the others are.
    characters.hintLabel = &hintText;
    characters.aloneHint = "MORE FIGHTERS IN THE STORE";
    skins.hintLabel = &hintText;
    skins.aloneHint = "MORE STYLES IN THE STORE";

    MakeBackButton(e, canvas);
}

} // namespace

void RegisterCharacterScene(engine::Engine& engine) {
    engine.Scenes().Register(game::Game::CHARACTER_SCREEN,
                             [](engine::Engine& e, engine::Scene&) { BuildCharacter(e); });
}

} // namespace content::menus
