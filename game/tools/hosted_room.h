// HostedRoom: one room's match on the server. A headless engine of the game's own code (the
// arena, fighters, bots and their brains, physics, bumps, deaths, the referee) joins the room on
// the node's relay as its host: it connects over loopback, proves the node's secret and takes the
// room. It waits the search time, loads a random arena for the whole room, and runs the match as
// the room's master (MultiplayerScene's host side). A friends' room (unlisted) waits in its lobby
// instead, publishing who is in, until its leader starts the match; after each match it takes the
// group back to the lobby and readies the room for the next. It is done once the room has gone,
// or has had no players for a while, or a match has run far longer than any match does.
#pragma once

#include "netservice/wire/types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace game {

class HeadlessRunner;

struct HostedRoomSettings {
    std::string relayHost = "127.0.0.1";
    std::uint16_t relayPort = 0;
    std::string hostSecret; ///< never logged
    std::string version;    ///< the room's game version
    std::string room;
    std::uint64_t seed = 1;
    /// Seconds without any player after which the host leaves, and the longest a room is hosted.
    double emptySeconds = 10.0;
    double longestSeconds = 900.0;
};

class HostedRoom {
public:
    using RegisterContent = std::function<void(engine::Engine&)>;

    HostedRoom(HostedRoomSettings settings, const RegisterContent& registerContent);
    ~HostedRoom();
    HostedRoom(const HostedRoom&) = delete;
    HostedRoom& operator=(const HostedRoom&) = delete;

    /// One frame of the fixed headless frame time.
    void Frame();
    bool Done() const { return m_Done; }
    const std::string& Room() const { return m_Settings.room; }
    engine::Engine& Engine() { return *m_Engine; }

private:
    void Finish();
    /// Switches off what only a screen needs in a newly loaded arena (the fighters' name labels).
    void QuietArena();
    void LoadArena();
    // --- friends' rooms ---
    void PublishLobby();
    void BackToLobby();

    HostedRoomSettings m_Settings;
    std::unique_ptr<engine::Engine> m_Engine;
    std::unique_ptr<HeadlessRunner> m_Runner;
    bool m_Done = false;
    bool m_Joined = false;
    bool m_LevelAsked = false;
    bool m_TimedOut = false;
    double m_LoadAt = 0.0;
    double m_EmptySince = -1.0;
    const void* m_QuietScene = nullptr; ///< the arena QuietArena() last went through
    double m_MatchSince = 0.0;
    bool m_Friends = false;
    double m_LobbyAt = -1.0; // a friends' room's match has ended: back to the lobby at this time
    int m_Handlers[4] = {};
};

} // namespace game
