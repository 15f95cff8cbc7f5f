// The match of one arena, a component on the arena's object "Scene": the play mode, the roster of
// its fighters, the referee that decides it, the room session it is played in (none in
// single-player) and the inventory its rewards go to. The arena controllers make it; it registers
// with its engine, where fighters, bots, labels, end screens and the runners find it (Match::Of).
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/app/play_mode.h"
#include "game/match/roster.h"

#include <string>
#include <utility>
#include <vector>

namespace game {

class Inventory;
class SceneController;
namespace net {
class NetSession;
}

class Match : public engine::Component {
public:
    /// The match on `holder` (the arena's "Scene" object), made there if it has none yet. The
    /// play mode is the one the director's play request names (single-player when it names none).
    static Match& Make(engine::SceneObject& holder);
    /// The match of the arena on `engine`: the one made last that still exists (while an arena
    /// replaces another, the new one), or null (no arena, or a world without a match).
    static Match* Of(engine::Engine& engine);

    void OnCreate() override;
    void OnDestroy() override;

    PlayMode Mode() const { return m_Mode; }
    /// False in a world whose director named no play mode (a bare test world): single-player then.
    bool ModeChosen() const { return m_ModeChosen; }
    /// The arena controller that runs the arena sets the mode it plays (an arena opened directly
    /// learns its mode only then).
    void SetMode(PlayMode mode) {
        m_Mode = mode;
        m_ModeChosen = true;
    }
    bool InRoom() const { return m_Mode == PlayMode::Multiplayer; }
    /// The room session while a room match is played in a room, else null.
    net::NetSession* Session() const;
    /// Where the match's rewards (victory coins and XP, XP per kill) go, or null.
    Inventory* Rewards() const;
    /// The referee on the same object, or null.
    SceneController* Referee() const;

    /// A short line for the player about the room ("ANNA left", the connection lost), shown by
    /// the match screen's notices.
    engine::Event<const std::string&> notice;

    /// A player's game has had the host's word on the fighters (its first snapshot): from then on
    /// a silent relay means a lost connection.
    bool HostHeard() const { return m_HostHeard; }
    void SetHostHeard() { m_HostHeard = true; }

    Roster& Fighters() { return m_Fighters; }
    const Roster& Fighters() const { return m_Fighters; }
    /// This client's own fighter, or null.
    engine::SceneObject* OwnFighter() const;
    /// Lists `fighter` as this client's own, shown as `nickname` (its object name when empty).
    void SetOwnFighter(engine::SceneObject& fighter, const std::string& nickname);
    /// A fighter's nickname changed to `name`; this client's own fighter keeps a nickname given
    /// with SetOwnFighter. Names are cleaned (CleanNickname). In a room no two fighters show the
    /// same name: of the fighters that chose one name, the one with the lowest view id (the
    /// earliest made: the room's bots, then the players in the order they came) shows it as it is
    /// and the others show it with " 2", " 3" and so on, the same on every client, the own
    /// client included.
    void NameFighter(const engine::SceneObject& fighter, const std::string& name);

private:
    /// Gives the fighters that chose `chosen` their shown names (see NameFighter).
    void ShowUniqueNames(const std::string& chosen);

    PlayMode m_Mode = PlayMode::Singleplayer;
    bool m_ModeChosen = false;
    bool m_HostHeard = false;
    Roster m_Fighters;
    std::string m_OwnNickname;
    /// The name each named fighter chose, before any suffix.
    std::vector<std::pair<engine::ObjectRef, std::string>> m_Chosen;
};

} // namespace game
