// MatchmakingManager: the component of the "SearchingPlayers" scene. It connects to the relay,
// gets the player into a room (a random open one, or one of its own after six failed tries),
// shows the player count for the search time, then has the master client load a random arena for
// the whole room. A creation refused because the room name is taken goes back to random joins;
// from then on a room of one's own gets a name of its own, so a full or closed "abc" never
// stops anyone from playing. A failed or lost connection shows "NoConnection". Cancel() gives up
// the search: it leaves the room (if one was joined) and goes back to the main menu.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "netservice/wire/types.h"

#include <array>
#include <cstdint>
#include <string>

namespace engine::ui {
class Text;
}

namespace game {

class MatchmakingManager : public engine::Component {
public:
    uint8_t Version = 1;
    engine::ObjectRef mpCanvas;
    engine::Ref<engine::ui::Text> searchingText;
    bool isSearchingPlayers = false;
    const std::string roomName = "abc";
    netservice::RoomOptions roomOptions;
    const int32_t joinRoomAttemptDelay = 1;
    int32_t joinRoomAttemptsCount = 0;
    const int32_t joinRoomAttemptsLimit = 5;

    /// The version string sent when connecting: Version "." build index of the active scene.
    std::string VersionString() const;
    /// The name of the room this client creates: roomName, or a name of its own once a room
    /// named roomName has been found to exist.
    std::string RoomNameToCreate() const;

    void OnFirstTick() override;
    void OnDestroy() override;

    void OnConnectedToMaster();
    /// Tells the relay the nickname and look this player plays with, for the room's host.
    void TellProfile();
    void OnJoinRandomFailed();
    void OnCreateRoomFailed(netservice::JoinError error);
    void OnCreateRoomFailedCuzRoomAlreadyExists();
    void OnFailedToConnect();
    /// The connection was lost while matching (the node of the room, or of the last match, went):
    /// matches again once through the relay address the game was started with.
    void OnConnectionLost();
    void OnJoinedRoom();
    void SearchPlayers();
    void LoadSceneMP();
    /// The player gave up the search: leave the room, back to the main menu; nothing more happens
    /// here (a join that answers late is left at once).
    void Cancel();
    bool Cancelled() const { return m_Cancelled; }

    engine::Routine TryJoinRandomRoomAgain_delayed();
    engine::Routine SearchPlayersInterval(double seconds);
    engine::Routine OnSearchPlayersEnd(double seconds);

private:
    void ShowNoConnection();
    std::array<int, 5> m_Handlers{}; // NetSession::ConnectionHandlerIds
    bool m_RoomNameTaken = false;
    bool m_LeftForNoConnection = false;
    bool m_Reconnected = false;
    bool m_Cancelled = false;
};

} // namespace game
