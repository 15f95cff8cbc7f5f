// Two notice screens: "NoConnection", shown when the networking service cannot be reached, with
// its way back to the main menu; and "SearchingPlayers", which until online play exists says that
// it is coming and leads back to the main menu (with its music) as well.
#include "menu_kit.h"
#include "menu_scenes.h"

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "game/app/game.h"
#include "game/app/sound_manager.h"
#include "game/ui/menu_buttons.h"

namespace content::menus {

namespace ui = engine::ui;
using engine::SceneObject;

namespace {

/// A card with a heading and a message; returns the canvas.
SceneObject& Notice(engine::Engine& e, const std::string& name, const std::string& heading,
                    const std::string& message, ui::Color color) {
    MakeStage(e, engine::Vec3(0.0f, -3.0f, 0.0f), 6.0f, 20.0f, 2.0f, false);
    SceneObject& canvas = MakeCanvas(e, name);
    SceneObject& card = Placed(e, canvas, "Card", At(0.5f, 0.5f, 0.0f, -60.0f, 640.0f, 420.0f),
                               At(0.5f, 0.5f, 0.0f, -40.0f, 720.0f, 380.0f));
    AddPanel(card, palette::kPanel, 0.12f);
    SceneObject& title = e.CreateObject("Heading", &card);
    title.AddComponent<ui::RectTransform>().Place({0.5f, 0.0f}, {0.0f, 40.0f}, {600.0f, 100.0f});
    auto& titleText = AddText(title, heading, 64.0f, color, 5.0f);
    titleText.wrap = true;
    SceneObject& body = e.CreateObject("Message", &card);
    body.AddComponent<ui::RectTransform>().Stretch(40.0f, 160.0f, 40.0f, 40.0f);
    auto& bodyText = AddText(body, message, 36.0f, palette::kCream, 2.0f);
    bodyText.wrap = true;
    return canvas;
}

void BuildNoConnection(engine::Engine& e) {
    SceneObject& canvas =
        Notice(e, "NoConnectionCanvas", "NO CONNECTION",
               "The game server cannot be reached. Check your network and try again.", palette::kCoral);
    SceneObject& home = Placed(e, canvas, "MainMenuButton", At(0.5f, 1.0f, 0.0f, -200.0f, 420.0f, 110.0f),
                               At(0.5f, 1.0f, 0.0f, -60.0f, 420.0f, 104.0f));
    auto& button = MakeButton(e, home, "MAIN MENU", palette::kSun, 48.0f, ui::Shape::ArrowLeft);
    auto& screen = home.AddComponent<game::NoConnectionScreen>();
    screen.button = &button;
    engine::Ref<game::NoConnectionScreen> target(screen);
    button.onClick.AddListener([target] {
        if (target)
            target->OnMainMenu();
    });
}

/// The back button of the placeholder: the menu music was stopped on the way in.
class BackWithMusic : public engine::Component {
public:
    void OnFirstTick() override {
        if (auto* button = Object().GetComponent<ui::Button>())
            button->onClick.AddListener([] {
                if (game::SoundManager::Instance)
                    game::SoundManager::Instance->PlayMenu();
            });
    }
};

void BuildSearchingPlayers(engine::Engine& e) {
    SceneObject& canvas = Notice(e, "SearchingPlayersCanvas", "ONLINE SOON",
                                 "Online matches against other players are coming soon. Until then, "
                                 "bump the bots off the island in single player!",
                                 palette::kSun);
    engine::ui::Button& back = MakeBackButton(e, canvas);
    back.Object().AddComponent<BackWithMusic>();
}

} // namespace

void RegisterNoConnectionScene(engine::Engine& engine) {
    engine.Scenes().Register(game::Game::NOCONNECTION_SCENE,
                             [](engine::Engine& e, engine::Scene&) { BuildNoConnection(e); });
}

void RegisterSearchingPlayersScene(engine::Engine& engine) {
    engine.Scenes().Register(game::Game::SEARCHING_PLAYERS,
                             [](engine::Engine& e, engine::Scene&) { BuildSearchingPlayers(e); });
}

} // namespace content::menus
