// The client's inner state, split by concern over its sources:
//   connection.cpp   connecting, the handshake, redirects to another node, the service round,
//                    clock pings
//   room_mirror.cpp  the local copy of the room, kept by one On() per server message
//   streams.cpp      writing the observed views' state streams at the send rate
//   client.cpp       the public Client calls
#pragma once

#include "server_clock.h"
#include "transport.h"

#include "netservice/client/client.h"

#include <deque>
#include <map>
#include <optional>
#include <unordered_map>

namespace netservice {

struct Client::Impl {
    Impl();

    Listener* listener;
    ClientSettings cfg;

    // --- connection (connection.cpp) ---
    std::unique_ptr<detail::ClientTransport> transport;
    ConnectionState state = ConnectionState::Disconnected;
    bool welcomed = false;
    double connectStarted = 0;
    bool pendingBadAddress = false;
    std::string userId;
    std::uint16_t nodePort = 0;
    Decoder decoder;
    Message scratch;
    std::vector<std::uint8_t> buf;
    bool paused = false;
    std::deque<std::vector<std::uint8_t>> queue; // messages held back while paused
    detail::ServerClock clock;
    double lastReceive = 0; // local time the transport last delivered anything; 0 before connecting
    // The profile this client plays with (SendProfile), told again to every node it joins.
    bool hasProfile = false;
    std::string nickname, look;

    // A redirect to another node of the cluster: the connection moves there, redeems the ticket
    // and joins; to the game the client stays connected throughout.
    struct Handoff {
        bool due = false;    // received; performed after the current service round
        bool active = false; // connecting to the new node
        JoinKind kind = JoinKind::Random;
        std::string host;
        std::uint16_t port = 0;
        std::vector<std::uint8_t> ticket;
    } handoff;

    // Sends once welcomed.
    void SendMsg(const Message& m, std::uint8_t channel = kChannelReliable, bool reliable = true);
    void SendNow(const Message& m, std::uint8_t channel = kChannelReliable, bool reliable = true);
    // Opens a fresh connection to host:port.
    detail::ClientTransport::Start OpenConnection(const std::string& hostName, std::uint16_t port);
    // Leaves the current node quietly and connects to the redirect's node. False when that fails.
    bool StartHandoff();
    void Teardown();
    void Service();
    void Dispatch(std::span<const std::uint8_t> bytes);
    void PingIfDue(double now);

    // --- the room (room_mirror.cpp) ---
    bool autoSync = false;
    bool inRoom = false;
    bool leaving = false;                // room messages are ignored until the server confirms the leave
    std::string rejoinRoom, rejoinToken; // the place a dropped connection may take back
    std::string roomName;
    RoomOptions options;
    std::vector<Player> players;
    bool hosted = false; // the room's match is run by a host on the server
    bool host = false;   // ... and this client is that host
    PlayerId me = kNoPlayer;
    PlayerId master = kNoPlayer;
    std::string level;
    std::unordered_map<ViewId, ObjectInfo> objects; // by first view id
    struct ViewState {
        PlayerId owner;
        ViewId object;
    };
    std::unordered_map<ViewId, ViewState> views;
    std::map<std::string, std::string> props;
    std::map<std::string, PlayerId> propSetters; // kNoPlayer: in the room's state on joining
    ViewId nextRoomView = 1;
    ViewId nextOwnSuffix = 1;

    void ResetRoom();
    // This client controls the view (streams and destroys it): it owns it, or the room does and
    // this is the master. A takeover view is no exception: it is taken by a request first.
    bool Controls(const ViewState& v) const;
    void AddObject(const ObjectInfo& o);
    // Removes the object with this key and returns it.
    std::optional<ObjectInfo> RemoveObject(ViewId key);
    ViewId AllocateViewId(bool room, const std::vector<ViewId>& taken);
    ViewId Create(bool room, const std::string& templ, Vec3 pos, Quat rot, const Values& data,
                  const InstantiateOptions& opt);

    // One per server message the client acts on; Dispatch() passes on only those the state
    // admits (a room's traffic only while in the room, and so on).
    void On(const msg::Welcome& m);
    void On(const msg::Pong& m);
    void On(const msg::Left& m);
    void On(const msg::JoinFailed& m);
    void On(const msg::Redirect& m);
    void On(const msg::Joined& m);
    void On(const msg::PlayerEntered& m);
    void On(const msg::PlayerLeft& m);
    void On(const msg::MasterChanged& m);
    void On(const msg::LevelLoaded& m);
    void On(const msg::Created& m);
    void On(const msg::Destroyed& m);
    void On(const msg::RpcEvent& m);
    void On(const msg::Stream& m);
    void On(const msg::OwnershipRequest& m);
    void On(const msg::OwnershipTransferred& m);
    void On(const msg::SetRoomOpen& m);
    void On(const msg::PropertyChanged& m);
    void On(const msg::PlayerSteer& m);
    void On(const msg::PlayerProfile& m);

    // --- streams (streams.cpp) ---
    std::map<ViewId, StreamWriteFn> observed;
    double sendRate = 20;
    double nextSend = 0;
    StreamWriter writer;

    void WriteStreams(double now);
};

} // namespace netservice
