// RoomDepartures: what the others of a room see when a player goes. A player who leaves, or drops
// (its connection stops answering), is named in a short notice ("ANNA left"); the room's host has
// taken its fighter out of the match at once, and the copy goes from this arena with the host's
// word. Nothing is told once the match is decided, when everyone leaves in turn.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "netservice/wire/types.h"

#include <map>
#include <string>

namespace game {

class Match;

class RoomDepartures : public engine::Component {
public:
    static constexpr const char* kLeftText = " left";
    static constexpr const char* kDroppedText = " dropped out";

    void OnFirstTick() override;
    void OnDestroy() override;

private:
    void Departed(netservice::PlayerId player, const char* what);
    bool MatchDecided() const;

    /// The nickname of each other player's fighter, by owner: a leaver's fighter is gone before
    /// the room says who left.
    std::map<netservice::PlayerId, std::string> m_Names;
    std::map<netservice::PlayerId, bool> m_Told;
    int m_Handlers[2] = {};
    engine::Ref<Match> m_Match;
    int m_RosterHandler = 0;
};

} // namespace game
