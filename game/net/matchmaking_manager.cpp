// Matchmaking: connect, join or create a room, search, load the master's arena.
#include "game/net/matchmaking_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/app/game.h"
#include "game/base/config.h"
#include "game/netview/net_session.h"
#include "game/progression/characters.h"
#include "game/progression/inventory.h"
#include "game/progression/playgrounds.h"

namespace game {

using netservice::JoinError;
using netservice::JoinKind;

// With Version 1 and an active scene of build index 3 this gives "1.3"; without an active scene
// the index is 0.
std::string MatchmakingManager::VersionString() const {
    const engine::Scene* active = GetEngine().Scenes().ActiveScene();
    const int index = active ? active->BuildIndex() : 0;
    return std::to_string(Version) + "." + std::to_string(index);
}

// While the plain name is not known to be taken, clients ask for the same room name. After a
// RoomExists answer the user id is appended: user "u7" asks for "abc-u7". A random number stands
// in when the id is empty.
std::string MatchmakingManager::RoomNameToCreate() const {
    if (!m_RoomNameTaken)
        return roomName;
    // The relay's user id is unique among its connections.
    const std::string& user = net::NetSession::Of(GetEngine()).GetClient().UserId();
    return roomName + "-" + (user.empty() ? std::to_string(GetEngine().GetRandom().Range(0, 1 << 30)) : user);
}

void MatchmakingManager::OnFirstTick() {
    if (engine::SceneObject* canvas = mpCanvas.Get())
        canvas->SetActive(true);
    // The options are filled before any connecting, because OnJoinRandomFailed passes them to
    // CreateRoom much later, from a callback.
    roomOptions = netservice::RoomOptions{};
    roomOptions.capacity = 16;
    roomOptions.open = true;
    roomOptions.visible = true;
    roomOptions.emptyRoomTtlMs = 3000;
    roomOptions.playerTtlMs = 5000;
    roomOptions.publishUserId = true;

    net::NetSession& session = net::NetSession::Of(GetEngine());
    session.SetAutomaticallySyncScene(true);
    // The handlers belong to the session, which can outlast this component, so they hold a Ref and
    // test it before each use.
    engine::Ref<MatchmakingManager> self(*this);
    // Registered before the join or connect below, so an answer to either finds its handler in
    // place. The ids are kept for OnDestroy.
    m_Handlers = session.AddConnectionHandlers({
        .connected =
            [self] {
                if (self)
                    self->OnConnectedToMaster();
            },
        .joinFailed =
            [self](JoinKind kind, JoinError error) {
                if (!self)
                    return;
                if (kind == JoinKind::Random)
                    self->OnJoinRandomFailed();
                else if (kind == JoinKind::Create)
                    self->OnCreateRoomFailed(error);
            },
        .connectFailed =
            [self](netservice::DisconnectCause) {
                if (self)
                    self->OnFailedToConnect();
            },
        .joinedRoom =
            [self] {
                if (self)
                    self->OnJoinedRoom();
            },
        // A connection lost while searching must not leave the player on this screen.
        .disconnected =
            [self](netservice::DisconnectCause) {
                if (self)
                    self->OnConnectionLost();
            },
    });

    // An open connection needs no Connect, so the steps of OnConnectedToMaster are done here
    // directly: profile first, then the random join.
    if (session.IsConnected()) {
        if (session.InRoom()) // back from a match whose room was not left
            session.LeaveRoom();
        TellProfile();
        session.JoinRandomRoom();
    } else if (!session.Connect(VersionString())) {
        // A connect that could not even be started is treated like one that failed later.
        OnFailedToConnect();
    }
}

void MatchmakingManager::OnDestroy() {
    // Find, unlike Of, is tested for null: at shutdown the session may be gone before this
    // component.
    net::NetSession* session = net::NetSession::Find(GetEngine());
    if (!session)
        return;
    session->RemoveConnectionHandlers(m_Handlers);
}

void MatchmakingManager::Cancel() {
    if (m_Cancelled)
        return;
    // Set before LeaveRoom and the change of screen, so callbacks they set off see the search as
    // over and do not start a new join.
    m_Cancelled = true;
    isSearchingPlayers = false;
    // Ends a waiting join retry and the search countdown; otherwise the countdown could still
    // reach LoadSceneMP after the player gave up.
    StopAllRoutines();
    net::NetSession& session = net::NetSession::Of(GetEngine());
    if (session.InRoom())
        session.LeaveRoom();
    if (Game::Instance)
        Game::Instance->DisplayScreen(Game::MAIN_SCENE);
}

void MatchmakingManager::OnConnectedToMaster() {
    if (m_Cancelled)
        return;
    // The profile goes out before the join, so it is already on its way when the player enters a
    // room.
    TellProfile();
    net::NetSession::Of(GetEngine()).JoinRandomRoom();
}

void MatchmakingManager::TellProfile() {
    // The room's host dresses this player's fighter in what it is told here.
    const std::string nickname =
        Inventory::Instance ? Inventory::Instance->ChosenPlayerNickName() : std::string();
    const std::string look = Characters::Instance ? Characters::Instance->GetPlayerTemplate() : std::string();
    net::NetSession::Of(GetEngine()).SendProfile(nickname, look);
}

void MatchmakingManager::OnJoinRandomFailed() {
    if (m_Cancelled)
        return;
    // The first five failures find the count at 0 to 4 and each starts a delayed retry; the sixth
    // finds it at 5 and creates a room instead.
    if (joinRoomAttemptsCount < joinRoomAttemptsLimit)
        StartRoutine(TryJoinRandomRoomAgain_delayed());
    else
        net::NetSession::Of(GetEngine()).CreateRoom(RoomNameToCreate(), roomOptions);
}

engine::Routine MatchmakingManager::TryJoinRandomRoomAgain_delayed() {
    // The wait keeps failed joins from following each other at once. Cancel stops this routine, so
    // no test of m_Cancelled is needed after it.
    co_await engine::WaitSeconds(joinRoomAttemptDelay);
    net::NetSession::Of(GetEngine()).JoinRandomRoom();
    ++joinRoomAttemptsCount;
}

void MatchmakingManager::OnCreateRoomFailed(JoinError error) {
    if (m_Cancelled)
        return;
    // Just this error changes the name used by RoomNameToCreate. Other errors are logged and keep
    // the name, but both ways lead back to random joins.
    if (error == JoinError::RoomExists) {
        // The room may be full or closed: a room of one's own needs another name from now on.
        m_RoomNameTaken = true;
        OnCreateRoomFailedCuzRoomAlreadyExists();
        return;
    }
    engine::LogWarning(Describe() + " creating a room failed: " + netservice::ToString(error));
    OnCreateRoomFailedCuzRoomAlreadyExists();
}

void MatchmakingManager::OnCreateRoomFailedCuzRoomAlreadyExists() {
    // Starting from 0 gives a full new round of tries before the next creation: the join below and
    // up to five retries.
    joinRoomAttemptsCount = 0;
    net::NetSession::Of(GetEngine()).JoinRandomRoom();
}

void MatchmakingManager::OnFailedToConnect() {
    ShowNoConnection();
}

void MatchmakingManager::OnConnectionLost() {
    // The session connects to the relay address it was given, not to the node it was sent to.
    if (!m_Reconnected) {
        // Set before the attempt and not reset in this component, so a second loss goes straight
        // to the no-connection screen instead of reconnecting without end.
        m_Reconnected = true;
        engine::LogWarning(Describe() + " lost the relay while matching; connecting again");
        // True means that the attempt has started; its outcome arrives through the connected or
        // connectFailed handler.
        if (net::NetSession::Of(GetEngine()).Connect(VersionString()))
            return;
    }
    ShowNoConnection();
}

void MatchmakingManager::ShowNoConnection() {
    // Several callbacks can end here for one failure; the first asks for the screen and the rest
    // do nothing. After Cancel the player is already on the way to the main menu and must not be
    // pulled away.
    if (m_LeftForNoConnection || m_Cancelled)
        return;
    m_LeftForNoConnection = true;
    if (Game::Instance)
        Game::Instance->DisplayScreen(Game::NOCONNECTION_SCENE);
}

void MatchmakingManager::OnJoinedRoom() {
    net::NetSession& session = net::NetSession::Of(GetEngine());
    if (m_Cancelled) {
        session.LeaveRoom(); // the join answered after the player gave up
        return;
    }
    if (!session.RoomHosted()) {
        // Matches are decided on the server: a relay that hosts none cannot run one.
        engine::LogError(Describe() + " the relay hosts no matches in its rooms");
        // The room is left before the screen changes, so the player does not stay counted in a
        // room where no match can run.
        session.LeaveRoom();
        ShowNoConnection();
        return;
    }
    SearchPlayers();
}

void MatchmakingManager::SearchPlayers() {
    // Must be true before the counter routine starts, since that routine's loop tests it first.
    // The two routines then run side by side until OnSearchPlayersEnd clears the flag.
    isSearchingPlayers = true;
    StartRoutine(SearchPlayersInterval(1.0));
    StartRoutine(OnSearchPlayersEnd(Config::MP_SEARCHING_PLAYERS_TIME));
}

engine::Routine MatchmakingManager::SearchPlayersInterval(double seconds) {
    // The text is written at once and then after each wait. The flag is read between waits, so the
    // loop ends up to one interval after it was cleared.
    while (isSearchingPlayers) {
        if (engine::ui::Text* text = searchingText.Get())
            text->SetText(std::to_string(net::NetSession::Of(GetEngine()).PlayerCount()) + " / 4");
        co_await engine::WaitSeconds(seconds);
    }
}

engine::Routine MatchmakingManager::OnSearchPlayersEnd(double seconds) {
    co_await engine::WaitSeconds(seconds);
    if (engine::SceneObject* canvas = mpCanvas.Get())
        canvas->SetActive(false);
    // Every client runs this countdown and stops its own counter here; what follows does its work
    // on the master client alone.
    isSearchingPlayers = false;
    LoadSceneMP();
}

void MatchmakingManager::LoadSceneMP() {
    net::NetSession& session = net::NetSession::Of(GetEngine());
    // The others follow the master's scene through the automatic scene sync switched on in
    // OnFirstTick. If each loaded its own random arena, the room would be split.
    if (!session.IsMasterClient())
        return;
    // A missing catalogue counts as an empty one, and both end in the logged error below.
    const int count = Playgrounds::Instance ? static_cast<int>(Playgrounds::Instance->playgrounds.size()) : 0;
    if (count <= 0) {
        engine::LogError(Describe() + " LoadSceneMP() no arenas in the catalogue");
        return;
    }
    const int id = GetEngine().GetRandom().Range(0, count);
    // Arena scenes must be named by the prefix and their index in the catalogue: id 2 loads the
    // prefix followed by "2".
    session.LoadLevel(std::string(Game::kLevelPrefix) + std::to_string(id));
}

} // namespace game
