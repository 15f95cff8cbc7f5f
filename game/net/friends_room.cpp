// The shared parts of a friends' room.
#include "game/net/friends_room.h"

#include "engine/core/engine.h"
#include "game/app/game.h"
#include "game/base/config.h"
#include "game/netview/net_session.h"

#include <algorithm>

namespace game::net {

netservice::RoomOptions FriendsRoomOptions() {
    netservice::RoomOptions o;
    o.capacity = Config::PLAYERS_COUNT;
    o.open = true;
    o.visible = false;
    // The constant is in seconds and the option in milliseconds: 180 becomes 180000.
    o.emptyRoomTtlMs = kFriendsEmptyRoomSeconds * 1000;
    o.playerTtlMs = 5000;
    o.publishUserId = true;
    return o;
}

std::string LobbyProperty(int slot) {
    return "lobby" + std::to_string(slot);
}

// Nothing is escaped, so the nickname must hold no tab. One in the look survives, because decoding
// splits at the first two only.
std::string EncodeLobbyEntry(const LobbyEntry& entry) {
    return std::to_string(entry.player) + '\t' + entry.nickname + '\t' + entry.look;
}

std::optional<LobbyEntry> DecodeLobbyEntry(const std::string& value) {
    // For "12", tab, "ANN", tab, "fox" the tabs are at 2 and 6, which gives player 12, nickname
    // "ANN" and look "fox".
    const std::size_t a = value.find('\t');
    const std::size_t b = a == std::string::npos ? a : value.find('\t', a + 1);
    // At most nine digits are accepted, so the number built below stays under 32-bit overflow.
    if (b == std::string::npos || a == 0 || a > 9)
        return std::nullopt;
    LobbyEntry e;
    e.player = 0;
    for (std::size_t i = 0; i < a; ++i) {
        if (value[i] < '0' || value[i] > '9')
            return std::nullopt;
        e.player = e.player * 10 + (value[i] - '0');
    }
    e.nickname = value.substr(a + 1, b - a - 1);
    e.look = value.substr(b + 1);
    return e;
}

std::vector<LobbyEntry> LobbyRoster(NetSession& session) {
    std::vector<LobbyEntry> roster;
    // Places without a valid entry are skipped, so an index in the result is not the slot: with
    // slots 0 and 2 filled, slot 2 comes second.
    for (int slot = 0; slot < Config::PLAYERS_COUNT; ++slot) {
        const auto value = session.RoomProperty(LobbyProperty(slot));
        const auto entry = value ? DecodeLobbyEntry(*value) : std::nullopt;
        if (!entry)
            continue;
        const auto& players = session.Players();
        // A property can still name a player who has left, so each entry is checked against the
        // current players.
        if (std::any_of(players.begin(), players.end(), [&](const auto& p) { return p.id == entry->player; }))
            roster.push_back(*entry);
    }
    return roster;
}

// Worked out from the player list alone: with 1 inactive and 2 and 3 active, 2 leads.
netservice::PlayerId RoomLeader(NetSession& session) {
    netservice::PlayerId lead = netservice::kNoPlayer;
    for (const netservice::Player& p : session.Players())
        if (!p.inactive && (lead == netservice::kNoPlayer || p.id < lead))
            lead = p.id;
    return lead;
}

std::string OnlineVersion(const engine::Engine& engine) {
    // The matchmaking screen's build index, as MatchmakingManager sends it.
    return "1." + std::to_string(engine.Scenes().BuildIndexOf(Game::SEARCHING_PLAYERS));
}

} // namespace game::net
