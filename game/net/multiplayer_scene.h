// MultiplayerScene: the arena controller in a room. The relay loads the arena for the whole room,
// so it does its work in its own first tick: it spawns the local player as a networked "Player"
// owned by this client, places it on the island, announces its look and nickname, hands it to the
// joystick controller, asks the bot spawner for the bots (only the master creates them), points the
// follow camera at it and starts the ambience. It keeps a small debug display of joins and leaves.
#pragma once

#include "engine/core/object.h"
#include "game/app/scene.h"
#include "netservice/wire/types.h"

#include <string>

namespace game {

class Player;

class MultiplayerScene : public Scene {
public:
    static constexpr const char* kPlayerTemplate = "Player";
    static constexpr const char* kPlayerName = "Player";
    /// Players other than the master spawn round a ring of this radius (metres) about the centre,
    /// so that every spawn stands on the island however many players the room holds, and no two
    /// spawns touch (a fighter's ball is 1.3 m across).
    static constexpr float kSpawnRingRadius = 3.0f;

    const std::string roomName = "abc";
    netservice::RoomOptions roomOptions;
    bool debugGuiEnabled = false;
    std::string otherJoinedLastName;
    std::string otherLeaveLastName;

    /// Where the local player stands: the master at the centre, the others on the ring, each at
    /// the place its player number gives. The number, unlike a count of the room, is never shared:
    /// two players who arrive together, or a newcomer after someone left, get places of their own.
    static engine::Vec3 SpawnPosition(bool master, netservice::PlayerId player);

    PlayMode Mode() const override { return PlayMode::Multiplayer; }
    /// Makes the arena's match.
    void OnCreate() override;
    void OnFirstTick() override;
    void OnDestroy() override;
    void OnDebugGui() override;
    game::Player* SpawnPlayer();
    void ResetJoinedLabel();
    void ResetLeftLabel();

private:
    int m_Handlers[2] = {};
};

} // namespace game
