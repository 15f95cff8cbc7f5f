// The menu scene "Shop": three tabs (fighters, styles, boosts), each with its store carousel over
// the shared arrows, labels and buy button, the model on its pedestal, the back button, and what a
// purchase refused for want of coins shows.
#include "carousel_panel.h"
#include "menu_scenes.h"

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "game/app/game.h"
#include "game/progression/characters.h"
#include "game/ui/purchase_refusal.h"
#include "game/ui/shop_categories.h"

namespace content::menus {

namespace ui = engine::ui;
using engine::SceneObject;

namespace {

void BuildShop(engine::Engine& e) {
    // The store opens on the player's own fighter, so its styles tab shows that fighter's styles.
    if (game::Characters* catalogue = game::Characters::Instance.Get()) {
        catalogue->SetCharacterIndex(catalogue->ChosenCharacterIndex());
        catalogue->SetStyleIndex(catalogue->ChosenStyleIndex());
    }
    const Stage stage = MakeStage(e, engine::Vec3(0.0f), 3.0f, 12.0f, 1.8f);
    FrameModelLeft(stage);
    SceneObject& canvas = MakeCanvas(e, "ShopCanvas");
    canvas.AddComponent<game::Shop>();
    MakeTitle(e, canvas, "STORE");
    CarouselPanelStyle style;
    style.actionLabel = "BUY";
    style.actionIcon = ui::Shape::Coin;
    style.lock = true;
    style.description = true;
    CarouselPanel panel = MakeCarouselPanel(e, canvas, style);

    SceneObject& characterTab = AddCarouselTab(e, panel, "CharacterTab", "FIGHTERS", 0, 3, true);
    SceneObject& skinTab = AddCarouselTab(e, panel, "SkinTab", "STYLES", 1, 3, false);
    SceneObject& boostTab = AddCarouselTab(e, panel, "BoostTab", "BOOSTS", 2, 3, false);
    auto& characters = characterTab.AddComponent<game::ShopCategoryCharacter>();
    auto& skins = skinTab.AddComponent<game::ShopCategorySkin>();
    auto& boosts = boostTab.AddComponent<game::ShopCategoryBoost>();
    boosts.templates.assign(std::begin(kBoostModels), std::end(kBoostModels));
    for (game::Carousel* c : std::initializer_list<game::Carousel*>{&characters, &skins, &boosts})
        WireCarousel(*c, panel, *stage.holder);
    BindTab(characterTab, characters);
    BindTab(skinTab, skins);
    BindTab(boostTab, boosts);
    auto& refusal = canvas.AddComponent<game::PurchaseRefusal>();
    refusal.price = panel.price;
    refusal.action = panel.action;

    MakeBackButton(e, canvas);
}

} // namespace

void RegisterShopScene(engine::Engine& engine) {
    engine.Scenes().Register(game::Game::SHOP_SCREEN,
                             [](engine::Engine& e, engine::Scene&) { BuildShop(e); });
}

} // namespace content::menus
