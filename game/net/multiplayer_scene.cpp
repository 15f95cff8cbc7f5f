// The multiplayer start of an arena.
#include "game/net/multiplayer_scene.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/app/game.h"
#include "game/app/sound_manager.h"
#include "game/base/config.h"
#include "game/bots/bots_manager.h"
#include "game/bots/nick_name.h"
#include "game/match/match.h"
#include "game/match/match_services.h"
#include "game/match/player.h"
#include "game/match/player_look.h"
#include "game/match/scene_controller.h"
#include "game/net/player_skin.h"
#include "game/netview/net_session.h"
#include "game/progression/inventory.h"

#include <cmath>
#include <imgui.h>

namespace game {

engine::Vec3 MultiplayerScene::SpawnPosition(bool master, netservice::PlayerId player) {
    if (master || player <= 0)
        return engine::Vec3(0.0f);
    // Six places round the ring, 3 m apart, then six more half a step further on; the twelve
    // come round again only after a dozen players have joined the room.
    const int k = (player - 1) % 12;
    const float angle = static_cast<float>(k) * 1.0471976f + static_cast<float>(k / 6) * 0.5235988f;
    return engine::Vec3(kSpawnRingRadius * std::cos(angle), 0.0f, kSpawnRingRadius * std::sin(angle));
}

void MultiplayerScene::OnCreate() {
    Match::Make(Object());
}

void MultiplayerScene::OnFirstTick() {
    if (!Match::Make(Object()).InRoom())
        return;
    engine::Engine& eng = GetEngine();
    net::NetSession& session = net::NetSession::Of(eng);
    engine::Ref<MultiplayerScene> self(*this);
    m_Handlers[0] = session.playerEntered.Add([self](const netservice::Player& p) {
        if (!self || !self->debugGuiEnabled)
            return;
        self->otherJoinedLastName = "joined room : " + p.userId;
        self->CancelInvoke("ResetJoinedLabel");
        self->Invoke("ResetJoinedLabel", 15.0, [self] {
            if (self)
                self->ResetJoinedLabel();
        });
    });
    m_Handlers[1] = session.playerLeft.Add([self](const netservice::Player& p) {
        if (!self)
            return;
        if (net::NetSession::Of(self->GetEngine()).IsMasterClient())
            engine::LogInfo("Player " + std::to_string(p.id) +
                            " left the room; this game is the room's master");
        if (!self->debugGuiEnabled)
            return;
        self->otherLeaveLastName = "left room : " + p.userId;
        self->CancelInvoke("ResetLeftLabel");
        self->Invoke("ResetLeftLabel", 15.0, [self] {
            if (self)
                self->ResetLeftLabel();
        });
    });

    LoadJoystick();
    game::Player* player = SpawnPlayer();
    if (!player)
        return;
    SceneController* referee = Object().GetComponent<SceneController>();
    if (referee && referee->MatchFinished()) {
        player->StopMovementImmediately();
        return;
    }
    player->Object().AddComponent<HumanController>();
    if (BotsManager* spawner = Object().GetComponent<BotsManager>())
        spawner->Initialize(roomName, roomOptions, Config::PLAYERS_COUNT - session.PlayerCount());
    if (engine::SceneObject* rig = match::CameraRig(eng))
        rig->SendMessage("OnPlayerSpawn", &player->Object());
    if (SoundManager::Instance)
        SoundManager::Instance->PlayAmbient();
}

void MultiplayerScene::OnDestroy() {
    if (net::NetSession* session = net::NetSession::Find(GetEngine())) {
        session->playerEntered.Remove(m_Handlers[0]);
        session->playerLeft.Remove(m_Handlers[1]);
    }
}

game::Player* MultiplayerScene::SpawnPlayer() {
    engine::Engine& eng = GetEngine();
    net::NetSession& session = net::NetSession::Of(eng);
    // Created at its spawn place: the creation is what every peer (and a later joiner) builds its
    // copy from, and a copy made elsewhere would stand on another fighter until the first sample.
    const engine::Vec3 spawn = SpawnPosition(session.IsMasterClient(), session.LocalPlayer());
    engine::SceneObject* playerObject = session.Instantiate(kPlayerTemplate, spawn, engine::IdentityQuat());
    if (!playerObject) {
        engine::LogError(Describe() + " SpawnPlayer() the networked \"Player\" could not be created");
        return nullptr;
    }
    const std::string model = DressPlayerObject(eng, *playerObject, kPlayerName);
    if (PlayerSkin* skin = playerObject->GetComponent<PlayerSkin>())
        skin->OnSkinChange(model, PlayerSkin::kLocalCallId);
    if (NickName* nick = playerObject->GetComponent<NickName>(); nick && Inventory::Instance)
        nick->SetMyNameAndNotifyRemote(Inventory::Instance->ChosenPlayerNickName());
    if (Game::Instance)
        Game::Instance->SetPlayer(playerObject);
    Match::Make(Object()).SetOwnFighter(
        *playerObject, Inventory::Instance ? Inventory::Instance->ChosenPlayerNickName() : std::string());
    playerObject->SetPosition(spawn);
    return playerObject->GetComponent<game::Player>();
}

void MultiplayerScene::ResetJoinedLabel() {
    engine::LogInfo(Object().Name() + " ResetJoinedLabel");
    otherJoinedLastName.clear();
}

void MultiplayerScene::ResetLeftLabel() {
    engine::LogInfo(Object().Name() + " ResetLeftLabel");
    otherLeaveLastName.clear();
}

void MultiplayerScene::OnDebugGui() {
    if (!debugGuiEnabled)
        return;
    const auto window = [](const char* id, float y, const std::string& text) {
        ImGui::SetNextWindowPos(ImVec2(20.0f, y));
        ImGui::SetNextWindowSize(ImVec2(400.0f, 30.0f));
        ImGui::Begin(id, nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoDecoration);
        ImGui::SetCursorPos(ImVec2(5.0f, 5.0f));
        ImGui::TextUnformatted(text.c_str());
        ImGui::End();
    };
    window("##joined", 70.0f, otherJoinedLastName);
    window("##left", 100.0f, otherLeaveLastName);
}

} // namespace game
