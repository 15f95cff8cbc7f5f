// What a friends' room is made of, shared by the lobby, the room's host and the headless runner:
// the room's options (unlisted, five places, kept some minutes after the last player leaves), the
// invitation a link or --room leaves for the lobby, the roster the host publishes for the lobby
// (one room property per place: "lobby0".."lobby4" = "player\tnickname\tlook"), and who the
// leader is (the lowest-numbered active player: the creator while it is in, then the next).
#pragma once

#include "netservice/wire/types.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace game::net {

class NetSession;

/// A friends' room's options: unlisted, Config::PLAYERS_COUNT places, kept kEmptyRoomSeconds.
netservice::RoomOptions FriendsRoomOptions();
inline constexpr int kFriendsEmptyRoomSeconds = 180;

struct LobbyEntry {
    netservice::PlayerId player = netservice::kNoPlayer;
    std::string nickname;
    std::string look;
};

/// The roster property of place `slot`.
std::string LobbyProperty(int slot);
std::string EncodeLobbyEntry(const LobbyEntry& entry);
/// Null for a value that is no entry (an empty place, or something malformed).
std::optional<LobbyEntry> DecodeLobbyEntry(const std::string& value);
/// The room's roster as its host published it, in place order; only players still in the room.
std::vector<LobbyEntry> LobbyRoster(NetSession& session);
/// The lowest-numbered active player of the room, or kNoPlayer.
netservice::PlayerId RoomLeader(NetSession& session);
/// The version string a game sends on connecting (the same for matchmaking and friends' rooms).
std::string OnlineVersion(const engine::Engine& engine);

} // namespace game::net
