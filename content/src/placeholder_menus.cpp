// A stand-in for the main menu until the real menus exist: the title, the player's nickname and a
// button that starts a single-player match on the chosen arena.
#include "content/app_scenes.h"

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "game/app/game.h"
#include "game/progression/inventory.h"
#include "game/ui/sound_manager.h"

namespace content {

namespace ui = engine::ui;

namespace {

void BuildPlaceholderMain(engine::Engine& engine) {
    engine::SceneObject& root = engine.CreateObject("MainMenu");
    // This canvas keeps the component's default scaling instead of the reference resolution that
    // MakeCanvas sets.
    root.AddComponent<ui::Canvas>();

    // The backdrop is the first child, so that the title, the nickname and the button are drawn
    // over its full-screen colour.
    engine::SceneObject& backdrop = engine.CreateObject("Backdrop", &root);
    backdrop.AddComponent<ui::RectTransform>().Stretch();
    backdrop.AddComponent<ui::Image>().color = ui::ColorFromBytes(40, 150, 230);

    engine::SceneObject& title = engine.CreateObject("Title", &root);
    // The anchors are fractions of the canvas measured from the top: the title at 0.25, the
    // nickname at 0.45 and the button at 0.7.
    title.AddComponent<ui::RectTransform>().Place({0.5f, 0.25f}, {0.0f, 0.0f}, {1000.0f, 160.0f});
    auto& titleText = title.AddComponent<ui::Text>();
    titleText.SetText("SPLASHBRAWL");
    titleText.SetFontSize(110.0f);
    titleText.outlineWidth = 5.0f;

    engine::SceneObject& nick = engine.CreateObject("Nick", &root);
    nick.AddComponent<ui::RectTransform>().Place({0.5f, 0.45f}, {0.0f, 0.0f}, {800.0f, 60.0f});
    auto& nickText = nick.AddComponent<ui::Text>();
    nickText.SetFontSize(40.0f);
    // The nickname is read once while the scene is built. Without an inventory the text is simply
    // left unset.
    if (game::Inventory::Instance)
        nickText.SetText(game::Inventory::Instance->ChosenPlayerNickName());

    engine::SceneObject& play = engine.CreateObject("PlayButton", &root);
    play.AddComponent<ui::RectTransform>().Place({0.5f, 0.7f}, {0.0f, 0.0f}, {420.0f, 130.0f});
    auto& face = play.AddComponent<ui::Image>();
    face.SetPicture(ui::Picture::Rounded(0.3f));
    face.color = ui::ColorFromBytes(255, 196, 40);
    auto& button = play.AddComponent<ui::Button>();
    engine::SceneObject& label = engine.CreateObject("Label", &play);
    label.AddComponent<ui::RectTransform>().Stretch();
    auto& labelText = label.AddComponent<ui::Text>();
    labelText.SetText("PLAY");
    labelText.SetFontSize(64.0f);
    labelText.outlineWidth = 3.0f;
    // The listener captures nothing and looks the managers up at the moment of the click, so it
    // holds no pointers that could go stale, and a manager that does not exist is skipped.
    button.onClick.AddListener([] {
        if (game::SoundManager::Instance) {
            game::SoundManager::Instance->PlayUI();
            game::SoundManager::Instance->StopMenu();
        }
        if (game::Game::Instance) {
            // The mode has to be chosen before Play, which takes no argument of its own.
            game::Game::Instance->SetChosenSceneMode(game::Game::SINGLEPLAYER_SCENE);
            game::Game::Instance->Play();
        }
    });
}

} // namespace

void RegisterPlaceholderMenus(engine::Engine& engine) {
    // A main scene that is already registered is kept, so this has to run after any other
    // registration of MAIN_SCENE; called earlier, it would claim the name first.
    if (!engine.Scenes().IsRegistered(game::Game::MAIN_SCENE))
        engine.Scenes().Register(game::Game::MAIN_SCENE,
                                 [](engine::Engine& e, engine::Scene&) { BuildPlaceholderMain(e); });
}

} // namespace content
