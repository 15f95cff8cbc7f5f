// The multiplayer start of an arena: the host's fighters, or a player's own one.
#include "game/net/multiplayer_scene.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "game/app/game.h"
#include "game/app/sound_manager.h"
#include "game/base/config.h"
#include "game/base/layers.h"
#include "game/bots/bots_manager.h"
#include "game/bots/nick_name.h"
#include "game/match/bump.h"
#include "game/match/match.h"
#include "game/match/match_services.h"
#include "game/match/net_rules.h"
#include "game/match/player.h"
#include "game/match/scene_controller.h"
#include "game/net/hosted_steering.h"
#include "game/net/match_state.h"
#include "game/net/own_prediction.h"
#include "game/net/player_skin.h"
#include "game/netview/net_session.h"
#include "game/progression/characters.h"
#include "game/progression/inventory.h"

#include <cmath>
#include <imgui.h>

namespace game {

// Depends on the player number alone, so it gives the same place whenever it is asked. Numbers of
// 0 or less get the centre.
engine::Vec3 MultiplayerScene::SpawnPosition(netservice::PlayerId player) {
    if (player <= 0)
        return engine::Vec3(0.0f);
    // Six places round the ring, 3 m apart, then six more half a step further on; the twelve
    // come round again only after a dozen players have joined the room.
    const int k = (player - 1) % 12;
    // The steps are 60 degrees, and k / 6 is a whole-number division that adds 30 degrees for the
    // second six. Player 1 stands at 0 degrees, player 2 at 60, player 7 at 360 + 30, so between
    // players 1 and 2; player 13 is back at 0.
    const float angle = static_cast<float>(k) * 1.0471976f + static_cast<float>(k / 6) * 0.5235988f;
    return engine::Vec3(kSpawnRingRadius * std::cos(angle), 0.0f, kSpawnRingRadius * std::sin(angle));
}

void MultiplayerScene::OnCreate() {
    // Made at creation, ahead of the first tick, where InRoom is asked.
    Match::Make(Object());
}

void MultiplayerScene::OnFirstTick() {
    // Outside a room there are no network players to follow, so no handler is added and neither
    // start is run.
    if (!Match::Make(Object()).InRoom())
        return;
    net::NetSession& session = net::NetSession::Of(GetEngine());
    engine::Ref<MultiplayerScene> self(*this);
    // Added before StartAsHost goes through the players already present. A player met both ways
    // still gets one fighter, because SpawnFor looks in m_Fighters first.
    m_Handlers[0] = session.playerEntered.Add([self](const netservice::Player& p) {
        if (!self)
            return;
        // The role is asked at the time of the event, not remembered from the start.
        if (net::NetSession::Of(self->GetEngine()).IsHost())
            self->SpawnFor(p.id);
        if (!self->debugGuiEnabled)
            return;
        self->otherJoinedLastName = "joined room : " + p.userId;
        // Restarts the 15 seconds. Without it, a second player joining 10 seconds after the first
        // would have the label cleared after just 5.
        self->CancelInvoke("ResetJoinedLabel");
        self->Invoke("ResetJoinedLabel", 15.0, [self] {
            if (self)
                self->ResetJoinedLabel();
        });
    });
    m_Handlers[1] = session.playerLeft.Add([self](const netservice::Player& p) {
        if (!self)
            return;
        // The host also withdraws a player who turns inactive, so one player can come through
        // Withdraw twice: once when inactive and once when gone.
        if (net::NetSession::Of(self->GetEngine()).IsHost())
            self->Withdraw(p.id);
        if (!self->debugGuiEnabled)
            return;
        self->otherLeaveLastName = "left room : " + p.userId;
        self->CancelInvoke("ResetLeftLabel");
        self->Invoke("ResetLeftLabel", 15.0, [self] {
            if (self)
                self->ResetLeftLabel();
        });
    });
    if (session.IsHost())
        StartAsHost();
    else
        StartAsPlayer();
}

void MultiplayerScene::OnDestroy() {
    // Slots 0 and 1 are filled in both roles, 2 and 3 by the host, 4 by a player whose match was
    // still open.
    if (net::NetSession* session = net::NetSession::Find(GetEngine())) {
        session->playerEntered.Remove(m_Handlers[0]);
        session->playerLeft.Remove(m_Handlers[1]);
        session->playerInactive.Remove(m_Handlers[2]);
        session->playerProfile.Remove(m_Handlers[3]);
        session->objectCreated.Remove(m_Handlers[4]);
    }
    if (m_FightersApart) // the world outlives the arena: the next one bumps as usual
        engine::physics::PhysicsWorld::Of(GetEngine())
            .SetLayerCollision(kFightLayerName, kFightLayerName, true);
}

// ---------------------------------------------------------------------------------------------
// The host
// ---------------------------------------------------------------------------------------------

void MultiplayerScene::StartAsHost() {
    // The order here matters: handlers, then bots for the places that players do not fill, then
    // the match's state, then a fighter for each active player.
    net::NetSession& session = net::NetSession::Of(GetEngine());
    engine::Ref<MultiplayerScene> self(*this);
    m_Handlers[2] = session.playerInactive.Add([self](const netservice::Player& p) {
        if (self)
            self->Withdraw(p.id);
    });
    // A profile can arrive after its fighter was made, which then wears the default look. Dressing
    // again on arrival puts that right; if there is no fighter yet, SpawnFor will dress it.
    m_Handlers[3] = session.playerProfile.Add([self](netservice::PlayerId p) {
        if (!self)
            return;
        if (engine::SceneObject* fighter = self->FighterOf(p))
            self->Dress(*fighter, p);
    });
    // The bots first: of two fighters that chose one name, the earlier made shows it as it is.
    if (BotsManager* spawner = Object().GetComponent<BotsManager>())
        spawner->Initialize(roomName, roomOptions, Config::PLAYERS_COUNT - session.PlayerCount());
    // A failure is logged and the start goes on: the fighters still play on the host, but no
    // samples of them are sent.
    if (!session.InstantiateRoomObject(MatchState::kTemplate, engine::Vec3(0.0f), engine::IdentityQuat(), {},
                                       netservice::OwnershipOption::Fixed))
        engine::LogError(Describe() + " StartAsHost() the match's state could not be created");
    for (const netservice::Player& p : session.Players())
        if (!p.inactive)
            SpawnFor(p.id);
}

// Null has two meanings: no fighter was ever made for the player, or it was made and has since
// been destroyed.
engine::SceneObject* MultiplayerScene::FighterOf(netservice::PlayerId player) const {
    auto it = m_Fighters.find(player);
    return it == m_Fighters.end() ? nullptr : it->second.Get();
}

engine::SceneObject* MultiplayerScene::SpawnFor(netservice::PlayerId player) {
    // The entry stays in the map after the fighter is gone, so a player gets one fighter per
    // arena. Someone knocked out who enters again under the same id gets null here, not a second
    // life.
    if (m_Fighters.count(player))
        return FighterOf(player);
    const SceneController* referee = Object().GetComponent<SceneController>();
    // Once the match is decided, a late player gets no fighter. Nothing is stored in that case, so
    // Withdraw later finds none and does nothing.
    if (referee && (referee->winnerDetected || referee->MatchFinished()))
        return nullptr;
    net::NetSession& session = net::NetSession::Of(GetEngine());
    // Made at its spawn place: the creation is what every player (and a later joiner) builds its
    // copy from, and a copy made elsewhere would stand on another fighter until the first sample.
    const engine::Vec3 spawn = SpawnPosition(player);
    // The player's id goes along as creation data, so each copy can be matched to its player.
    // Ownership is fixed, as the host alone moves the fighter.
    engine::SceneObject* fighter = session.InstantiateRoomObject(
        kPlayerTemplate, spawn, engine::IdentityQuat(),
        {netservice::Value(static_cast<std::int32_t>(player))}, netservice::OwnershipOption::Fixed);
    if (!fighter) {
        engine::LogError(Describe() + " SpawnFor() the fighter of player " + std::to_string(player) +
                         " could not be created");
        return nullptr;
    }
    // Recorded as soon as it exists, so a profile or a departure that comes next can find it.
    m_Fighters[player] = engine::ObjectRef(*fighter);
    if (engine::SceneObject* placeholder = fighter->Child(0))
        placeholder->SetActive(false);
    fighter->SetName(kPlayerName);
    fighter->SetPosition(spawn);
    // This component also tells MatchState::Capture to send the tick, velocity and speed cap that
    // the player's prediction needs.
    fighter->AddComponent<HostedSteering>().player = player;
    if (Bump* bump = fighter->GetComponent<Bump>())
        bump->boostFromSteering = true;
    Dress(*fighter, player);
    return fighter;
}

void MultiplayerScene::Dress(engine::SceneObject& fighter, netservice::PlayerId player) {
    // Null until the player's profile has arrived. The look then falls back to the one the
    // catalogue gives for an empty name, while the nickname is left as it was.
    const net::PlayerProfile* profile = net::NetSession::Of(GetEngine()).ProfileOf(player);
    // A look the catalogue does not know is the first fighter's; a nickname is cleaned as any.
    const std::string look = Characters::Instance
                                 ? Characters::Instance->DressedTemplate(profile ? profile->look : "")
                                 : std::string();
    if (PlayerSkin* skin = fighter.GetComponent<PlayerSkin>(); skin && !look.empty()) {
        // The skin changes the fighter itself, and SetLook below notes the same look in the
        // match's roster; the two must be changed together.
        skin->OnSkinChange(look, PlayerSkin::kLocalCallId);
        if (Match* match = Match::Of(GetEngine()))
            match->Fighters().SetLook(fighter, look);
    }
    if (NickName* nick = fighter.GetComponent<NickName>(); nick && profile && !profile->nickname.empty())
        nick->SetMyNameAndNotifyRemote(profile->nickname);
}

void MultiplayerScene::Withdraw(netservice::PlayerId player) {
    // Calls for a player without a living fighter pass through without effect. The removal itself
    // is left to LeaveMatch.
    engine::SceneObject* fighter = FighterOf(player);
    if (Player* p = fighter ? fighter->GetComponent<Player>() : nullptr)
        p->LeaveMatch();
}

// ---------------------------------------------------------------------------------------------
// A player's game
// ---------------------------------------------------------------------------------------------

void MultiplayerScene::StartAsPlayer() {
    engine::Engine& eng = GetEngine();
    net::NetSession& session = net::NetSession::Of(eng);
    // Comes before the finished-match return, so the joystick is loaded in either case.
    LoadJoystick();
    SceneController* referee = Object().GetComponent<SceneController>();
    // Joining a finished room ends here: collisions stay as they were and no fighter is adopted.
    if (match::RoomFinishedBeforeJoin(eng)) {
        if (referee)
            referee->OnRoomJoinedAfterFinish();
        return;
    }
    // The host bumps the fighters; here the own one is predicted and the others are shown where
    // the host had them, so none of them may push another.
    auto& world = engine::physics::PhysicsWorld::Of(eng);
    world.SetLayerCollision(kFightLayerName, kFightLayerName, false);
    // Remembered so that OnDestroy switches the collisions back on just where they were switched
    // off here.
    m_FightersApart = true;
    engine::Ref<MultiplayerScene> self(*this);
    // The host makes this player's fighter at a moment unknown here, so it is picked out as
    // objects arrive: it must have a Player component and belong to the local player. m_Adopted
    // stops the search after the first match.
    m_Handlers[4] = session.objectCreated.Add([self](engine::SceneObject& object) {
        if (self && !self->m_Adopted && object.GetComponent<Player>() &&
            match::PlayerOf(object) == net::NetSession::Of(self->GetEngine()).LocalPlayer())
            self->Adopt(object);
    });
    if (SoundManager::Instance)
        SoundManager::Instance->PlayAmbient();
}

void MultiplayerScene::Adopt(engine::SceneObject& fighter) {
    // Set first, so an object created during the steps below cannot be adopted as well.
    m_Adopted = true;
    engine::Engine& eng = GetEngine();
    const std::string nickname =
        Inventory::Instance ? Inventory::Instance->ChosenPlayerNickName() : std::string();
    Match::Make(Object()).SetOwnFighter(fighter, nickname);
    if (Game::Instance)
        Game::Instance->SetPlayer(&fighter);
    fighter.AddComponent<HumanController>();
    auto& prediction = fighter.AddComponent<OwnPrediction>();
    // Remembers whether the match began with a boost in hand. MatchState::Apply clears it when the
    // host reports the boost spent, and takes the boost from the inventory then.
    prediction.boostHeld = Inventory::Instance && Inventory::Instance->IsBoostAvailable(0);
    // The camera is told last, when the fighter already has its controller and prediction.
    if (engine::SceneObject* rig = match::CameraRig(eng))
        rig->SendMessage("OnPlayerSpawn", &fighter);
}

// Runs 15 seconds after the latest join, through the Invoke set up in OnFirstTick. Clearing the
// text leaves the debug window in place but empty.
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
    // Each window is 30 pixels high, so the two at y 70 and 100 sit directly one under the other.
    const auto window = [](const char* id, float y, const std::string& text) {
        ImGui::SetNextWindowPos(ImVec2(20.0f, y));
        ImGui::SetNextWindowSize(ImVec2(400.0f, 30.0f));
        ImGui::Begin(id, nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoDecoration);
        ImGui::SetCursorPos(ImVec2(5.0f, 5.0f));
        // Drawn unformatted because the text holds a user id, and a percent sign in it would
        // otherwise be read as a format.
        ImGui::TextUnformatted(text.c_str());
        ImGui::End();
    };
    // The ## prefix gives ImGui an id without a visible label; the ids must differ or both texts
    // would land in one window.
    window("##joined", 70.0f, otherJoinedLastName);
    window("##left", 100.0f, otherLeaveLastName);
}

} // namespace game
