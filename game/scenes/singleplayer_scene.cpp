// The single-player start of an arena.
#include "game/scenes/singleplayer_scene.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/app/game.h"
#include "game/app/sound_manager.h"
#include "game/base/config.h"
#include "game/bots/bots_manager.h"
#include "game/match/match.h"
#include "game/match/match_services.h"
#include "game/match/player.h"
#include "game/match/player_look.h"
#include "game/netview/net_session.h"
#include "game/progression/inventory.h"

namespace game {

// Starts an offline arena match: creation and Init prepare the match object, and once the base
// Init is done a separate routine spawns the human player, sets up the bots and tells the camera
// whom to follow. Init does not wait for that routine.
void SingleplayerScene::OnCreate() {
    Match::Make(Object());
}

engine::Routine SingleplayerScene::Init() {
    Match::Make(Object()).SetMode(Mode());
    co_await Scene::Init();
    // A match against bots plays offline: a connection left from an online match is dropped.
    if (net::NetSession* session = net::NetSession::Find(GetEngine()))
        session->Disconnect();
    StartRoutine(StartSingleplayer());
}

engine::Routine SingleplayerScene::StartScene() {
    co_await engine::NextFrame{};
}

engine::Routine SingleplayerScene::FinishScene() {
    co_await Scene::FinishScene();
}

engine::Routine SingleplayerScene::StartSingleplayer() {
    co_await engine::NextFrame{};
    Player = SpawnPlayer();
    engine::Engine& eng = GetEngine();
    // Bots and camera are set up only when there is a player, so a failed spawn skips them; the
    // ambient sound below does not depend on it.
    if (game::Player* player = Player.Get()) {
        player->Object().AddComponent<HumanController>();
        // The human takes one of the PLAYERS_COUNT places, so the bots get the rest.
        if (BotsManager* bots = Object().GetComponent<BotsManager>())
            bots->Initialize(Config::PLAYERS_COUNT - 1);
        if (engine::SceneObject* rig = match::CameraRig(eng))
            rig->SendMessage("OnPlayerSpawn", &player->Object());
    }
    if (SoundManager::Instance)
        SoundManager::Instance->PlayAmbient();
}

// Creates, dresses and registers the fighter before the caller adds its controller. Null when the
// template cannot be instantiated or the object has no Player component.
game::Player* SingleplayerScene::SpawnPlayer() {
    engine::Engine& eng = GetEngine();
    engine::SceneObject* playerObject =
        eng.Instantiate(kPlayerTemplate, engine::Vec3(0.0f), engine::IdentityQuat());
    if (!playerObject)
        return nullptr;
    DressPlayerObject(eng, *playerObject, kPlayerName);
    // The look is built here, once, and announced to nobody.
    if (Game::Instance)
        Game::Instance->SetPlayer(playerObject);
    // With no inventory the fighter gets an empty nickname.
    Match::Make(Object()).SetOwnFighter(
        *playerObject, Inventory::Instance ? Inventory::Instance->ChosenPlayerNickName() : std::string());
    return playerObject->GetComponent<game::Player>();
}

} // namespace game
