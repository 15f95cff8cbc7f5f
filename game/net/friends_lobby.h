// FriendsLobby: the component of the "FriendsLobby" scene, the way into a room with friends. It
// offers CREATE ROOM (a private room under a fresh code) and JOIN ROOM (by a typed code, or the
// code of a link or --room, which it joins at once), then shows the room's lobby: the code in
// large letters, SHARE (the page's address with ?room=CODE in the browser, the code on the
// desktop), who is in with their fighters (through showRoster), START for the room's leader once two players
// are in, and LEAVE. A wrong, full or closed code says so ("NO ROOM ABCDE", "ROOM FULL") and the player may
// try again; a relay that does not answer ends the try after a few seconds. The leader's START goes to the
// relay (never a room property a player could set); the room's host loads the arena and every member follows.
// After a match the group comes back here, still in the room.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "netservice/wire/types.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class InputField;
class Text;
} // namespace engine::ui

namespace game {

namespace net {
class NetSession;
struct LobbyEntry;
} // namespace net

class FriendsLobby : public engine::Component {
public:
    enum class State { Choose, Connecting, Lobby };

    // The choosing panel.
    engine::ObjectRef choosePanel;
    engine::Ref<engine::ui::InputField> codeInput;
    engine::Ref<engine::ui::Text> messageText;
    // The lobby panel.
    engine::ObjectRef lobbyPanel;
    engine::Ref<engine::ui::Text> codeText;
    /// Shows who is in (the room's roster in place order, this player and the leader); called on
    /// entering the lobby and whenever one of them changes.
    std::function<void(const std::vector<net::LobbyEntry>& roster, netservice::PlayerId self,
                       netservice::PlayerId leader)>
        showRoster;
    engine::Ref<engine::ui::Text> statusText;
    engine::Ref<engine::ui::Text> shareText;
    engine::ObjectRef startButton;

    /// Seconds a connection or a join may take before the try is given up.
    static constexpr double kAnswerSeconds = 8.0;

    void OnFirstTick() override;
    void OnFrameTick() override;
    void OnDestroy() override;

    void CreateRoom();
    /// Joins the room of a typed code; `createIfMissing` makes it under that code when none exists.
    void JoinRoom(const std::string& typed, bool createIfMissing = false);
    /// The leader starts the match (once two players are in).
    void Start();
    void Leave();
    /// Copies what a friend needs (see Shared()) and shows it.
    void Share();

    State GetState() const { return m_State; }
    /// The lobby has begun (its first tick ran) and is not waiting for the relay.
    bool Settled() const { return m_Begun && m_State != State::Connecting; }
    const std::string& Message() const { return m_Message; }
    const std::string& Code() const { return m_Code; }
    /// The page's address with ?room=CODE in the browser, the code elsewhere.
    std::string Shared() const;
    /// True when this player is the room's leader and two players are in.
    bool CanStart();

private:
    static void LeaveWhenJoined(net::NetSession& session, const std::string& code);
    void Connect();
    void AfterConnect();
    void OnJoinFailed(netservice::JoinKind kind, netservice::JoinError error);
    void OnJoined();
    void Fail(const std::string& message);
    void Show(State state);
    void Refresh();
    void ShowRoster(bool always);

    State m_State = State::Choose;
    bool m_Begun = false;
    std::string m_Message;
    std::string m_Code;
    bool m_Creating = false;
    bool m_CreateIfMissing = false;
    int m_CreateTries = 0;
    double m_AskedAt = 0.0;
    std::array<int, 5> m_Handlers{}; // NetSession::ConnectionHandlerIds
    /// What showRoster was last given, as one comparable text.
    std::string m_RosterShown;
};

} // namespace game
