// Headless online play: plays N online matches through the real flow (the main menu's multiplayer
// button, the searching screen, the arena with the autopilot steering the own fighter, the end
// screen and the return to "Main"), in real time, since the other clients of the room run on the
// wall clock too. It prints one line per arena left, followed by that arena's scoreboard rows,
// and a summary.
#pragma once

#include "game/netview/relay_address.h"
#include "game/ui/match_summary.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace game {

struct OnlineOptions {
    int matches = 1;
    uint64_t seed = 1;
    net::RelayAddress relay;
    std::string nick;      ///< "" keeps the stored nickname
    std::string prefsPath; ///< "" keeps progress in memory
    /// A friends' room code: the driver joins it (or makes it when none exists) instead of
    /// pressing ONLINE, starts each match as its leader once `roomPlayers` are in, and plays the
    /// next match in the same room after the group is back in the lobby.
    std::string room;
    int roomPlayers = 2;
    std::vector<float> arenaRadii;
    /// Seconds an arena may last before the driver leaves it (a match nobody decides here).
    double matchTimeLimit = 240.0;
    /// Seconds the driver waits to get from the menu into an arena.
    double arrivalTimeLimit = 60.0;
    /// Called after every frame with the wall seconds the frame took (benchmarks hook in here).
    std::function<void(engine::Engine&, double frameSeconds)> onFrame;
};

struct OnlineResult {
    int index = 0;
    std::string room = "-";
    int arena = -1;
    int players = 0;  ///< players in the room on arrival
    int fighters = 0; ///< fighters in the arena at the start
    std::string winner = "-";
    bool mine = false;
    bool tooLate = false;
    bool arrived = false;
    double seconds = 0.0;
    /// The end screen's rows, in their order, as last shown before the arena went.
    std::vector<FighterEntry> board;
};

std::string FormatOnlineLine(const OnlineResult& r);
/// One line per scoreboard row: "board <rank> name=<name> you=<0|1> kills=<n> out=<0|1>".
std::vector<std::string> FormatBoardLines(const std::vector<FighterEntry>& board);
std::string FormatOnlineSummary(const std::vector<OnlineResult>& results);

/// The command-line entry; returns the exit code (1 when a match never reached an arena).
int RunOnlineMatches(const OnlineOptions& options,
                     const std::function<void(engine::Engine&)>& registerContent, std::ostream& out);

} // namespace game
