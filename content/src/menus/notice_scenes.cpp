// Two notice screens: "NoConnection", shown when the relay cannot be reached or the connection is
// lost, with RETRY and its way back to the main menu; and "SearchingPlayers", the matchmaking screen with
// its searching panel, player count and CANCEL button.
#include "menu_kit.h"
#include "menu_scenes.h"

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "game/app/game.h"
#include "game/app/sound_manager.h"
#include "game/net/matchmaking_manager.h"
#include "game/ui/menu_buttons.h"
#include "game/ui/searching_status.h"

namespace content::menus {

namespace ui = engine::ui;
using engine::SceneObject;

namespace {

/// The button under the card: CANCEL while searching.
ui::Button& ButtonUnderCard(engine::Engine& e, SceneObject& canvas, const char* name, const char* label,
                            ui::Color color, ui::Shape icon) {
    SceneObject& object = Placed(e, canvas, name, At(0.5f, 1.0f, 0.0f, -200.0f, 420.0f, 110.0f),
                                 At(0.5f, 1.0f, 0.0f, -60.0f, 420.0f, 104.0f));
    return MakeButton(e, object, label, color, 48.0f, icon);
}

/// A card with a heading and a message (`below` canvas units kept free under it); returns the canvas.
SceneObject& Notice(engine::Engine& e, const std::string& name, const std::string& heading,
                    const std::string& message, ui::Color color, float below = 40.0f) {
    MakeStage(e, engine::Vec3(0.0f, -3.0f, 0.0f), 6.0f, 20.0f, 2.0f, false);
    SceneObject& canvas = MakeCanvas(e, name);
    SceneObject& card = Placed(e, canvas, "Card", At(0.5f, 0.5f, 0.0f, -60.0f, 640.0f, 420.0f),
                               At(0.5f, 0.5f, 0.0f, -40.0f, 720.0f, 380.0f));
    AddPanel(card, palette::kPanel, 0.12f);
    SceneObject& title = e.CreateObject("Heading", &card);
    title.AddComponent<ui::RectTransform>().Place({0.5f, 0.0f}, {0.0f, 40.0f}, {600.0f, 100.0f});
    // One centred line, smaller on a narrow card rather than wrapped off centre.
    AddText(title, heading, 64.0f, color, 5.0f).fitWidth = true;
    SceneObject& body = e.CreateObject("Message", &card);
    body.AddComponent<ui::RectTransform>().Stretch(40.0f, 150.0f, 40.0f, below);
    auto& bodyText = AddText(body, message, 36.0f, palette::kCream, 2.0f);
    bodyText.wrap = true;
    return canvas;
}

void BuildNoConnection(engine::Engine& e) {
    SceneObject& canvas =
        Notice(e, "NoConnectionCanvas", "NO CONNECTION",
               "The game server cannot be reached. Check your network and try again.", palette::kCoral);
    SceneObject& home = Placed(e, canvas, "MainMenuButton", At(0.5f, 1.0f, 0.0f, -200.0f, 420.0f, 110.0f),
                               At(0.5f, 1.0f, 220.0f, -60.0f, 400.0f, 104.0f));
    auto& button = MakeButton(e, home, "MAIN MENU", palette::kSun, 48.0f, ui::Shape::ArrowLeft);
    auto& screen = button.Object().AddComponent<game::NoConnectionScreen>();
    screen.button = &button;
    engine::Ref<game::NoConnectionScreen> target(screen);
    button.onClick.AddListener([target] {
        if (target)
            target->OnMainMenu();
    });
    SceneObject& again = Placed(e, canvas, "RetryButton", At(0.5f, 1.0f, 0.0f, -330.0f, 420.0f, 110.0f),
                                At(0.5f, 1.0f, -220.0f, -60.0f, 400.0f, 104.0f));
    MakeButton(e, again, "RETRY", palette::kLeaf, 48.0f, ui::Shape::Play).onClick.AddListener([target] {
        if (target)
            target->OnRetry();
    });
}

void BuildSearchingPlayers(engine::Engine& e) {
    // The searching panel (shown while searching) with its "n / 4" label, and the manager.
    // The count stands in the card's lower part, under the message, never on it.
    // It says CONNECTING... until the relay has put this client in a room.
    SceneObject& canvas = Notice(e, "SearchingPlayersCanvas", game::SearchingStatus::kSearching,
                                 game::SearchingStatus::kSearchingMessage, palette::kSun, 140.0f);
    SceneObject& card = *canvas.FindChild("Card");
    SceneObject& count = e.CreateObject("PlayersCount", &card);
    count.AddComponent<ui::RectTransform>().Place({0.5f, 1.0f}, {0.0f, -24.0f}, {400.0f, 100.0f});
    auto& countText = AddText(count, "1 / 4", 76.0f, palette::kSun, 5.0f);
    auto& status = canvas.AddComponent<game::SearchingStatus>();
    status.heading = card.FindChild("Heading")->GetComponent<ui::Text>();
    status.message = card.FindChild("Message")->GetComponent<ui::Text>();
    status.count = &count;
    auto& manager = e.CreateObject("MatchmakingManager").AddComponent<game::MatchmakingManager>();
    manager.mpCanvas = &canvas;
    manager.searchingText = &countText;
    auto& cancel = ButtonUnderCard(e, canvas, "CancelButton", "CANCEL", palette::kCoral, ui::Shape::Cross);
    engine::Ref<game::MatchmakingManager> target(manager);
    cancel.onClick.AddListener([target] {
        if (target)
            target->Cancel();
    });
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
