// The friends' lobby: create or join a room by code, see who is in, start, leave.
#include "game/net/friends_lobby.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/page_origin.h"
#include "engine/ui/clipboard.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/app/friends_invite.h"
#include "game/app/game.h"
#include "game/match/net_rules.h"
#include "game/net/friends_room.h"
#include "game/netview/net_checks.h"
#include "game/netview/net_session.h"
#include "game/progression/characters.h"
#include "game/progression/inventory.h"
#include "netservice/wire/room_code.h"

#include <array>
#include <memory>
#include <random>

namespace game {

using netservice::JoinError;
using netservice::JoinKind;

namespace {

// A label that is not set is skipped, so callers need not test for it.
void SetText(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
    if (engine::ui::Text* t = text.Get())
        t->SetText(value);
}

} // namespace

// The handlers go in before any of the three ways on, because JoinRoom may ask the relay at once.
// A hosted room the session is still in comes first, then a waiting invitation, then the choosing
// panel.
void FriendsLobby::OnFirstTick() {
    m_Begun = true;
    net::NetSession& session = net::NetSession::Of(GetEngine());
    if (session.IsHost())
        return; // a friends' room's host passes through the lobby level between matches
    session.SetAutomaticallySyncScene(true);
    if (Game::Instance) // the arena the host loads is a room's match
        Game::Instance->SetChosenSceneMode(Game::MULTIPLAYER_SCENE);
    // The handlers hold a Ref to the lobby instead of a bare pointer and test it before each use,
    // since the session can outlive this component.
    engine::Ref<FriendsLobby> self(*this);
    // Answers count only in the state that waits for them. A connection's success or failure
    // matters only while Connecting, and a lost connection is passed over in Choose, so it does
    // not overwrite the message already shown there.
    m_Handlers = session.AddConnectionHandlers({
        .connected =
            [self] {
                if (self && self->m_State == State::Connecting)
                    self->AfterConnect();
            },
        .joinFailed =
            [self](JoinKind kind, JoinError error) {
                if (self)
                    self->OnJoinFailed(kind, error);
            },
        .connectFailed =
            [self](netservice::DisconnectCause) {
                if (self && self->m_State == State::Connecting)
                    self->Fail("NO CONNECTION");
            },
        .joinedRoom =
            [self] {
                if (self)
                    self->OnJoined();
            },
        .disconnected =
            [self](netservice::DisconnectCause) {
                if (self && self->m_State != State::Choose)
                    self->Fail("CONNECTION LOST");
            },
    });
    // All three conditions are needed: a room that is not hosted, or whose name is no room code,
    // is not a friends' lobby and is left below.
    if (session.InRoom() && session.RoomHosted() && netservice::IsRoomCode(session.RoomName())) {
        // Back from a match: the same room's lobby.
        m_Code = session.RoomName();
        Show(State::Lobby);
        return;
    }
    if (session.InRoom())
        session.LeaveRoom(); // a room of strangers this game was still in
    if (auto invite = FriendsInvite::Of(GetEngine()).Take()) {
        JoinRoom(invite->first, invite->second);
        return;
    }
    Show(State::Choose);
}

void FriendsLobby::OnDestroy() {
    net::NetSession* session = net::NetSession::Find(GetEngine());
    if (!session)
        return;
    // The lobby's own handlers go first, so the answer to a join still under way reaches only the
    // short-lived ones that LeaveWhenJoined adds.
    session->RemoveConnectionHandlers(m_Handlers);
    if (m_State == State::Connecting)
        LeaveWhenJoined(*session, m_Code);
}

void FriendsLobby::LeaveWhenJoined(net::NetSession& session, const std::string& code) {
    // The player went back while the join was on its way: the room it answers with is left at
    // once, so nobody sits in a lobby they cannot see. One answer, whatever it is, ends the wait.
    auto ids = std::make_shared<std::array<int, 3>>();
    net::NetSession* s = &session;
    // Each handler below copies this closure before its own id is known. The ids therefore sit in
    // a shared array that is filled in as the Add calls return, and whichever handler runs first
    // can remove all three.
    const auto done = [s, ids] {
        s->joinedRoom.Remove((*ids)[0]);
        s->joinFailed.Remove((*ids)[1]);
        s->disconnected.Remove((*ids)[2]);
    };
    (*ids)[0] = session.joinedRoom.Add([s, code, done] {
        // Only the room that was asked for is left; a join of another room just ends the wait.
        if (s->RoomName() == code)
            s->LeaveRoom();
        done();
    });
    (*ids)[1] = session.joinFailed.Add([done](JoinKind, JoinError) { done(); });
    (*ids)[2] = session.disconnected.Add([done](netservice::DisconnectCause) { done(); });
}

void FriendsLobby::OnFrameTick() {
    // The wait is measured from Connect, so connecting, joining and further codes share one limit:
    // asked at 100.0, the try fails on the first frame past 108.0. Fail moves the state to Choose,
    // so this happens once per try.
    if (m_State == State::Connecting && GetEngine().GetTime().Now() - m_AskedAt > kAnswerSeconds)
        Fail("NO ANSWER FROM THE SERVER");
    // No handler here reports a change of roster, leader or start property, so the lobby looks
    // them up each frame.
    if (m_State == State::Lobby)
        Refresh();
}

namespace {
/// A fresh code: the engine's draws are seeded alike in every copy, so the machine's entropy too.
std::string FreshCode(engine::Engine& engine) {
    std::random_device entropy;
    // The first draw fills the upper 32 bits and the second the lower. The cast must come before
    // the shift, as a 32-bit value cannot be shifted by 32.
    const std::uint64_t bits = (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy();
    return netservice::MakeRoomCode(bits ^ engine.GetRandom().Next());
}
} // namespace

// A second press while a try is under way is ignored, so the code being asked for does not change
// under the pending answer.
void FriendsLobby::CreateRoom() {
    if (m_State == State::Connecting)
        return;
    m_Creating = true;
    // With this false, OnJoinFailed answers a code already in use with a new code instead of
    // joining the room that has it.
    m_CreateIfMissing = false;
    m_CreateTries = 0;
    m_Code = FreshCode(GetEngine());
    Connect();
}

void FriendsLobby::JoinRoom(const std::string& typed, bool createIfMissing) {
    if (m_State == State::Connecting)
        return;
    // Text that gives no code fails here, before anything is sent, and leaves m_Code as it was.
    const std::string code = netservice::ReadRoomCode(typed);
    if (code.empty()) {
        Fail(typed.empty() ? "TYPE A ROOM CODE" : "NO ROOM " + net::CleanNickname(typed));
        return;
    }
    m_Code = code;
    m_Creating = false;
    m_CreateIfMissing = createIfMissing;
    m_CreateTries = 0;
    Connect();
}

// Starts the wait for both creating and joining; m_Code, m_Creating, m_CreateIfMissing and
// m_CreateTries must be set before the call.
void FriendsLobby::Connect() {
    m_Message.clear();
    m_AskedAt = GetEngine().GetTime().Now();
    // The state must change before the session is asked: the handlers, OnJoined and OnJoinFailed
    // drop answers that arrive in any other state.
    Show(State::Connecting);
    net::NetSession& session = net::NetSession::Of(GetEngine());
    // A session that is already connected has no connection to wait for, so the room is asked for
    // directly.
    if (session.IsConnected()) {
        AfterConnect();
        return;
    }
    // When this returns true, the connected handler carries on with AfterConnect.
    if (!session.Connect(net::OnlineVersion(GetEngine())))
        Fail("NO CONNECTION");
}

void FriendsLobby::AfterConnect() {
    net::NetSession& session = net::NetSession::Of(GetEngine());
    // The room's host dresses this player's fighter in what it is told here.
    const std::string nickname =
        Inventory::Instance ? Inventory::Instance->ChosenPlayerNickName() : std::string();
    const std::string look = Characters::Instance ? Characters::Instance->GetPlayerTemplate() : std::string();
    // The profile is sent ahead of the room request, so it is on its way before the host has this
    // player to dress. Without an Inventory or Characters instance the matching field is empty.
    session.SendProfile(nickname, look);
    if (m_Creating)
        session.CreateRoom(m_Code, net::FriendsRoomOptions());
    else
        session.GetClient().JoinRoom(m_Code);
}

// Two refusals are retried without leaving Connecting: a code in use when creating, and a missing
// room when it may be created. The rest end in Fail with a message.
void FriendsLobby::OnJoinFailed(JoinKind kind, JoinError error) {
    if (m_State != State::Connecting)
        return;
    net::NetSession& session = net::NetSession::Of(GetEngine());
    // The count starts at 0, so up to eight replacement codes are tried after the first; a ninth
    // refusal goes on to the switch.
    if (kind == JoinKind::Create && error == JoinError::RoomExists && m_CreateTries < 8) {
        if (m_CreateIfMissing) { // made meanwhile by another: join it
            m_Creating = false;
            session.GetClient().JoinRoom(m_Code);
            return;
        }
        ++m_CreateTries; // a code in use: another one
        m_Code = FreshCode(GetEngine());
        session.CreateRoom(m_Code, net::FriendsRoomOptions());
        return;
    }
    // The room may vanish or appear between two requests, so joining and creating can alternate.
    // Each turn to creating raises the count, which ends the exchange after eight.
    if (kind == JoinKind::Named && error == JoinError::RoomNotFound && m_CreateIfMissing &&
        m_CreateTries < 8) {
        ++m_CreateTries;
        m_Creating = true;
        session.CreateRoom(m_Code, net::FriendsRoomOptions());
        return;
    }
    switch (error) {
    case JoinError::RoomNotFound:
        return Fail("NO ROOM " + m_Code);
    case JoinError::RoomFull:
        return Fail("ROOM FULL");
    case JoinError::RoomClosed:
        return Fail("ROOM " + m_Code + " IS CLOSED");
    default:
        // The player sees only the general message, so the actual error is kept in the log.
        engine::LogWarning(Describe() + " joining room " + m_Code +
                           " failed: " + netservice::ToString(error));
        return Fail("NO ROOM " + m_Code);
    }
}

void FriendsLobby::OnJoined() {
    if (m_State != State::Connecting)
        return;
    net::NetSession& session = net::NetSession::Of(GetEngine());
    // The lobby needs a relay that hosts the match, so a room without that is left again before
    // the failure is shown.
    if (!session.RoomHosted()) {
        engine::LogError(Describe() + " the relay hosts no matches in its rooms");
        session.LeaveRoom();
        Fail("NO CONNECTION");
        return;
    }
    // The code is set before Show, which writes it on the lobby panel.
    m_Code = session.RoomName();
    engine::LogInfo(Describe() + " in room " + m_Code);
    Show(State::Lobby);
}

// Ends a try and returns to Choose, from where the player can try again. The message is stored
// first because Show reads it from m_Message.
void FriendsLobby::Fail(const std::string& message) {
    m_Message = message;
    SetText(messageText, message);
    Show(State::Choose);
}

void FriendsLobby::Show(State state) {
    m_State = state;
    // The choosing panel stays up while connecting, since the progress text is on it.
    if (engine::SceneObject* panel = choosePanel.Get())
        panel->SetActive(state != State::Lobby);
    if (engine::SceneObject* panel = lobbyPanel.Get())
        panel->SetActive(state == State::Lobby);
    if (state == State::Connecting)
        SetText(messageText, "CONNECTING...");
    else if (state == State::Choose)
        SetText(messageText, m_Message);
    if (state == State::Lobby) {
        SetText(codeText, m_Code);
        SetText(shareText, "");
        // Forced, because the roster may match the last one shown and would otherwise be skipped
        // on entering the lobby.
        ShowRoster(true);
        Refresh();
    }
}

bool FriendsLobby::CanStart() {
    net::NetSession& session = net::NetSession::Of(GetEngine());
    // Inactive players do not count: three in the room with one inactive still makes two, enough
    // to start.
    int active = 0;
    for (const netservice::Player& p : session.Players())
        active += p.inactive ? 0 : 1;
    return session.InRoom() && active >= 2 && net::RoomLeader(session) == session.LocalPlayer();
}

void FriendsLobby::ShowRoster(bool always) {
    if (!showRoster)
        return;
    net::NetSession& session = net::NetSession::Of(GetEngine());
    const std::vector<net::LobbyEntry> roster = net::LobbyRoster(session);
    const netservice::PlayerId self = session.LocalPlayer();
    const netservice::PlayerId leader = net::RoomLeader(session);
    // Own number and leader head the text, so a change of leader alone calls showRoster again even
    // when the entries stay the same.
    std::string shown = std::to_string(self) + ' ' + std::to_string(leader);
    for (const net::LobbyEntry& e : roster)
        shown += '\n' + net::EncodeLobbyEntry(e);
    if (!always && shown == m_RosterShown)
        return;
    m_RosterShown = std::move(shown);
    showRoster(roster, self, leader);
}

void FriendsLobby::Refresh() {
    net::NetSession& session = net::NetSession::Of(GetEngine());
    if (!session.InRoom())
        return;
    ShowRoster(false);
    const bool started =
        session.RoomProperty(netservice::kStartMatchProperty).value_or("") == netservice::kStartMatchValue;
    const bool leads = net::RoomLeader(session) == session.LocalPlayer();
    // The leader sees START even while alone; pressing it then does nothing, because Start asks
    // CanStart.
    if (engine::SceneObject* start = startButton.Get())
        start->SetActive(leads && !started);
    // The order matters: a match that is starting hides the other hints, even if a player leaves
    // meanwhile.
    std::string status;
    if (started)
        status = "GETTING THE MATCH READY...";
    else if (session.PlayerCount() < 2)
        status = "WAITING FOR FRIENDS TO JOIN";
    else if (leads)
        status = "PRESS START WHEN EVERYONE IS IN";
    else
        status = "WAITING FOR THE LEADER TO START";
    SetText(statusText, status);
}

// Only sends the request. The lobby stays as it is until the room's start property changes, which
// Refresh then shows.
void FriendsLobby::Start() {
    if (m_State != State::Lobby || !CanStart())
        return;
    net::NetSession::Of(GetEngine()).GetClient().StartMatch();
}

// Also works while a join is pending: no room is left here then, and OnDestroy arranges for the
// late one to be left.
void FriendsLobby::Leave() {
    net::NetSession& session = net::NetSession::Of(GetEngine());
    if (session.InRoom())
        session.LeaveRoom();
    GetEngine().Scenes().Load(Game::MAIN_SCENE, engine::LoadMode::Replace);
}

std::string FriendsLobby::Shared() const {
    if (const auto page = engine::LoadingPage()) {
        // Port 80 is the default for http and is left out; a page on port 8080 gets ":8080" after
        // its host.
        const bool plain = page->port == 80;
        return "http://" + page->host + (plain ? std::string() : ":" + std::to_string(page->port)) +
               "/?room=" + m_Code;
    }
    return m_Code;
}

void FriendsLobby::Share() {
    const std::string shared = Shared();
    const bool copied = engine::ui::CopyToClipboard(shared);
    // The text is shown even when copying fails, so the player can still read it out to a friend.
    SetText(shareText, (copied ? "COPIED: " : "SHARE: ") + shared);
}

} // namespace game
