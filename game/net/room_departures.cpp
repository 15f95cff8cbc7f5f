// Players leaving a room's match (see room_departures.h).
#include "game/net/room_departures.h"

#include "engine/core/engine.h"
#include "game/match/match.h"
#include "game/match/net_rules.h"
#include "game/match/scene_controller.h"
#include "game/netview/net_session.h"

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
    // The names of the others' fighters, by player, as the roster names them: a leaver's fighter
    // may be gone before the room says who left.
    m_Match = Match::Of(GetEngine());
    m_RosterHandler = m_Match->Fighters().changed.Add([self](const RosterEntry& entry) {
        if (!self || self->MatchDecided())
            return;
        if (const engine::SceneObject* fighter = entry.fighter.Get(); fighter && !entry.bot && !entry.own)
            if (const netservice::PlayerId player = match::PlayerOf(*fighter);
                player != netservice::kNoPlayer)
                self->m_Names[player] = entry.nickname;
    });
}

void RoomDepartures::OnDestroy() {
    if (net::NetSession* session = net::NetSession::Find(GetEngine())) {
        session->playerLeft.Remove(m_Handlers[0]);
        session->playerInactive.Remove(m_Handlers[1]);
    }
    if (Match* match = m_Match.Get())
        match->Fighters().changed.Remove(m_RosterHandler);
}

bool RoomDepartures::MatchDecided() const {
    const Match* match = Match::Of(GetEngine());
    const SceneController* referee = match ? match->Referee() : nullptr;
    return !referee || referee->winnerDetected;
}

void RoomDepartures::Departed(netservice::PlayerId player, const char* what) {
    Match* match = Match::Of(GetEngine());
    if (!match || MatchDecided())
        return;
    // Once per player: a drop is followed by the leave when the player's place runs out.
    const auto name = m_Names.find(player);
    if (name != m_Names.end() && !m_Told[player]) {
        m_Told[player] = true;
        match->notice.Raise(name->second + what);
    }
}

} // namespace game
