// MultiplayerScene: the arena controller in a room. The relay loads the arena for the whole room,
// so it does its work in its own first tick. A room's match runs on its host:
//  - On the host it makes the bots that fill the room to five fighters, one fighter for every
//    player (at the place its player number gives, in the look and with the nickname the player
//    told the relay, driven by that player's steering), and the match's state stream; a player
//    who comes later gets a fighter while the match is on, one who leaves or drops is out at once.
//  - On a player's game it waits for the fighter the host made for this player, makes it its own
//    (the joystick steers it, predicted here and corrected toward the host), points the follow
//    camera at it and starts the ambience. Fighters do not touch here: the host bumps them.
// It keeps a small debug display of joins and leaves.
#pragma once

#include "engine/core/object.h"
#include "game/app/scene.h"
#include "netservice/wire/types.h"

#include <map>
#include <string>

namespace game {

class Player;

class MultiplayerScene : public Scene {
public:
    static constexpr const char* kPlayerTemplate = "Player";
    static constexpr const char* kPlayerName = "Player";
    /// Players spawn round a ring of this radius (metres) about the centre, so that every spawn
    /// stands on the island however many players the room holds, and no two spawns touch (a
    /// fighter's ball is 1.3 m across).
    static constexpr float kSpawnRingRadius = 3.0f;

    const std::string roomName = "abc";
    netservice::RoomOptions roomOptions;
    bool debugGuiEnabled = false;
    std::string otherJoinedLastName;
    std::string otherLeaveLastName;

    /// Where a player's fighter stands at the start: on the ring, at the place its player number
    /// gives. The number, unlike a count of the room, is never shared: two players who arrive
    /// together, or a newcomer after someone left, get places of their own.
    static engine::Vec3 SpawnPosition(netservice::PlayerId player);

    PlayMode Mode() const override { return PlayMode::Multiplayer; }
    /// Makes the arena's match.
    void OnCreate() override;
    void OnFirstTick() override;
    void OnDestroy() override;
    void OnDebugGui() override;
    void ResetJoinedLabel();
    void ResetLeftLabel();

    /// The host: the fighter of `player` (made once, while the match is on); null when none.
    engine::SceneObject* SpawnFor(netservice::PlayerId player);
    /// The host: the fighter of `player`, or null.
    engine::SceneObject* FighterOf(netservice::PlayerId player) const;

private:
    void StartAsHost();
    void StartAsPlayer();
    /// A player's game: makes the fighter the host made for this player its own.
    void Adopt(engine::SceneObject& fighter);
    /// The host: puts on the fighter of `player` the look and nickname the player told.
    void Dress(engine::SceneObject& fighter, netservice::PlayerId player);
    /// The host: `player` left or dropped; its fighter is out of the match at once.
    void Withdraw(netservice::PlayerId player);

    int m_Handlers[5] = {};
    std::map<netservice::PlayerId, engine::ObjectRef> m_Fighters; // the host's, by player
    bool m_Adopted = false;
    bool m_FightersApart = false;
};

} // namespace game
