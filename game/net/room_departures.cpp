// Players leaving a room's match (see room_departures.h).
#include "game/net/room_departures.h"

#include "engine/core/engine.h"
#include "game/app/game.h"
#include "game/match/enemy_registry.h"
#include "game/match/match.h"
#include "game/match/player.h"
#include "game/match/scene_controller.h"
#include "game/net/transform_interpolation.h"
#include "game/netview/net_session.h"
#include "game/netview/network_view.h"

#include <vector>

namespace game {

void RoomDepartures::OnFirstTick() {
    const Match* match = Match::Of(GetEngine());
    if (!match || !match->InRoom())
        return;
    net::NetSession& session = net::NetSession::Of(GetEngine());
    engine::Ref<RoomDepartures> self(*this);
    m_Handlers[0] = session.playerLeft.Add([self](const netservice::Player& p) {
        if (self)
            self->Departed(p.id, kLeftText);
    });
    m_Handlers[1] = session.playerInactive.Add([self](const netservice::Player& p) {
        if (self)
            self->Departed(p.id, kDroppedText);
    });
}

void RoomDepartures::OnDestroy() {
    if (net::NetSession* session = net::NetSession::Find(GetEngine())) {
        session->playerLeft.Remove(m_Handlers[0]);
        session->playerInactive.Remove(m_Handlers[1]);
    }
}

bool RoomDepartures::MatchDecided() const {
    const Match* match = Match::Of(GetEngine());
    const SceneController* referee = match ? match->Referee() : nullptr;
    return !referee || referee->winnerDetected;
}

void RoomDepartures::OnFrameTick() {
    Match* match = Match::Of(GetEngine());
    net::NetSession* session = match ? match->Session() : nullptr;
    if (!session || session->LevelLoading() || MatchDecided())
        return;
    std::vector<engine::ObjectRef> silent;
    for (const RosterEntry& entry : match->Fighters()) {
        engine::SceneObject* fighter = entry.fighter.Get();
        const net::NetworkView* view = fighter ? fighter->GetComponent<net::NetworkView>() : nullptr;
        if (entry.bot || entry.own || !view || view->IsMine())
            continue;
        m_Names[view->Owner()] = entry.nickname;
        const auto* stream = fighter->GetComponent<TransformInterpolation>();
        if (entry.alive && stream && stream->LastSampleAt() >= 0.0 &&
            session->Time() - stream->LastSampleAt() > kSilentSeconds)
            silent.emplace_back(*fighter);
    }
    for (const engine::ObjectRef& fighter : silent)
        if (fighter)
            Departed(fighter->GetComponent<net::NetworkView>()->Owner(), kDroppedText);
}

void RoomDepartures::Departed(netservice::PlayerId player, const char* what) {
    Match* match = Match::Of(GetEngine());
    if (!match || MatchDecided())
        return;
    std::vector<engine::ObjectRef> fighters;
    for (const RosterEntry& entry : match->Fighters())
        if (engine::SceneObject* fighter = entry.fighter.Get(); fighter && !entry.bot && !entry.own)
            if (const auto* view = fighter->GetComponent<net::NetworkView>(); view && view->Owner() == player)
                fighters.emplace_back(*fighter);
    for (const engine::ObjectRef& fighter : fighters)
        if (fighter)
            TakeOut(*fighter);
    // Once per player: a drop seen here first is followed by the room's word of it, and later by
    // the leave when the player's place runs out.
    const auto name = m_Names.find(player);
    if (name != m_Names.end() && !m_Told[player]) {
        m_Told[player] = true;
        match->notice.Raise(name->second + what);
    }
    // A fighter the room removed with its player went without a fall: the referee counts again.
    if (engine::SceneObject* holder = GetEngine().FindObject(Game::kSceneObjectName))
        if (EnemyRegistry* registry = holder->GetComponent<EnemyRegistry>())
            registry->UpdateEnemyList();
}

void RoomDepartures::TakeOut(engine::SceneObject& fighter) {
    // Out for this frame's count, and gone here for good: its owner can no longer move it, and a
    // late sample finds no view.
    if (Match* match = Match::Of(GetEngine()))
        match->Fighters().SetAlive(fighter, false);
    GetEngine().Destroy(fighter);
}

} // namespace game
