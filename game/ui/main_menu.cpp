// Main menu handlers.
#include "game/ui/main_menu.h"

#include "engine/core/engine.h"
#include "engine/render/window.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/app/friends_invite.h"
#include "game/app/game.h"
#include "game/app/sound_manager.h"
#include "game/match/net_rules.h"
#include "game/netview/net_session.h"
#include "game/progression/inventory.h"
#include "game/ui/nick_prompt.h"

#include <utility>

namespace game {

void MainMenu::OnCreate() {
    // A button the scene left unassigned is skipped, so a menu without it still works.
    const auto bind = [](const engine::Ref<engine::ui::Button>& button, auto handler) {
        if (button)
            button->onClick.AddListener(handler);
    };
    bind(singleplayerButton, [this] { OnSingleplayerClick(); });
    bind(multiplayerButton, [this] { OnMultiplayerClick(); });
    bind(friendsButton, [this] { OnFriendsClick(); });
    bind(characterButton, [this] { OnCharacterClick(); });
    bind(optionsButton, [this] { OnOptionsClick(); });
    bind(shopButton, [this] { OnShopClick(); });
    if (nickInput)
        nickInput->onValueChanged.AddListener([this](const std::string& text) { OnNickValueEnd(text); });
    if (nickPrompt)
        nickPrompt->onAccepted = [this] {
            // Set without notifying, as the change handler would otherwise store the same name a
            // second time.
            if (nickInput && Inventory::Instance)
                nickInput->SetTextWithoutNotify(Inventory::Instance->ChosenPlayerNickName());
            // The pending step is taken out before it runs, so it runs once, and it may itself set
            // a new one. With nothing pending, accepting a name only updates the field.
            if (auto next = std::exchange(m_AfterName, nullptr))
                next();
        };
}

void MainMenu::OnEnable() {
    if (auto* window = GetEngine().GetSystem<engine::render::WindowSystem>())
        window->SetFullscreenOffered(true);
}

void MainMenu::OnDisable() {
    if (auto* window = GetEngine().GetSystem<engine::render::WindowSystem>())
        window->SetFullscreenOffered(false);
}

void MainMenu::OnFirstTick() {
    // Play goes through this reference and does nothing until it is set, while the click handlers
    // look up Game::Instance each time.
    m_Game = Game::Instance;
    // A link to a friends' room (or --room) opens its lobby once the menu is up, after the
    // name prompt for a player who has no name yet.
    const bool invited = FriendsInvite::Of(GetEngine()).Pending();
    // Goes straight to the lobby when a name exists, or when there is no prompt or inventory to
    // ask with. Otherwise the menu sets itself up as usual and Start_late asks for the name.
    if (invited && !(nickPrompt && Inventory::Instance &&
                     NickPrompt::NeedsName(Inventory::Instance->ChosenPlayerNickName()))) {
        // The lobby replaces this scene, so the address and the nickname field need no setting up.
        OpenFriendsLobby();
        return;
    }
    // An empty address leaves the text as the scene made it.
    if (lanAddressText)
        if (const std::string page = net::NetSession::Of(GetEngine()).LanPageAddress(); !page.empty())
            lanAddressText->SetText("PHONES: " + page);
    StartRoutine(Start_late());
}

engine::Routine MainMenu::Start_late() {
    co_await engine::EndOfFrame{};
    if (nickInput && Inventory::Instance) {
        const std::string nick = Inventory::Instance->ChosenPlayerNickName();
        // The default name becomes an empty text so that the placeholder shows, and filling the
        // field does not write the nickname back.
        nickInput->SetTextWithoutNotify(nick == Inventory::kDefaultNick ? std::string() : nick);
    }
    // The prompt opens once every part of the screen has set itself up (the prompt starts hidden).
    if (FriendsInvite::Of(GetEngine()).Pending())
        WithName([this] { OpenFriendsLobby(); });
}

void MainMenu::OnShopClick() {
    ButtonSfx();
    if (Game::Instance)
        Game::Instance->DisplayScreen(Game::SHOP_SCREEN);
}

void MainMenu::OnOptionsClick() {
    ButtonSfx();
    if (Game::Instance)
        Game::Instance->DisplayScreen(Game::OPTIONS);
}

void MainMenu::OnCharacterClick() {
    ButtonSfx();
    if (Game::Instance)
        Game::Instance->DisplayScreen(Game::CHARACTER_SCREEN);
}

void MainMenu::OnSingleplayerClick() {
    ButtonSfx();
    if (!Game::Instance)
        return;
    // The mode is chosen before the arena screen opens, so it is already in place when that screen
    // appears.
    Game::Instance->SetChosenSceneMode(Game::SINGLEPLAYER_SCENE);
    Game::Instance->DisplayScreen(Game::PLAYGROUND_SCREEN);
}

void MainMenu::WithName(std::function<void()> next) {
    // Without a prompt or an inventory there is no way to ask, so the step runs at once and the
    // player is not held up.
    if (nickPrompt && Inventory::Instance &&
        NickPrompt::NeedsName(Inventory::Instance->ChosenPlayerNickName())) {
        // Sounds the click that opens the prompt. The steps given by the multiplayer and friends
        // buttons sound their own when they run.
        ButtonSfx();
        // Stored before the prompt opens, since onAccepted reads it. A later call replaces a step
        // still waiting, such as one left behind by BACK.
        m_AfterName = std::move(next);
        nickPrompt->Open();
        return;
    }
    next();
}

void MainMenu::OnMultiplayerClick() {
    WithName([this] { GoOnline(); });
}

void MainMenu::GoOnline() {
    ButtonSfx();
    if (SoundManager::Instance)
        SoundManager::Instance->StopMenu();
    if (Game::Instance)
        Game::Instance->SetChosenSceneMode(Game::MULTIPLAYER_SCENE);
    // Loads even when there is no Game or SoundManager, as both are optional above.
    GetEngine().Scenes().Load(Game::SEARCHING_PLAYERS, engine::LoadMode::Replace);
}

void MainMenu::OnFriendsClick() {
    WithName([this] {
        ButtonSfx();
        OpenFriendsLobby();
    });
}

void MainMenu::OpenFriendsLobby() {
    GetEngine().Scenes().Load(match::kFriendsLobbyScene, engine::LoadMode::Replace);
}

void MainMenu::OnNickValueEnd(const std::string& s) {
    // Runs on each change of the field, so clearing it stores the default name until something is
    // typed again.
    if (Inventory::Instance)
        Inventory::Instance->SetChosenPlayerNickName(s.empty() ? std::string(Inventory::kDefaultNick) : s);
}

void MainMenu::Play(const std::string& mode) {
    if (Game* game = m_Game.Get())
        game->Play(mode);
}

} // namespace game
