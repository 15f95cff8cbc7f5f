// Internal state of the relay server: sessions (one per connection), rooms with their members,
// views, objects and buffered state, and the server object that ties them to its doors.
#pragma once

#include "connection.h"
#include "netservice/cluster/directory_worker.h"
#include "netservice/cluster/ticket.h"
#include "netservice/relay/server.h"
#include "netservice/wire/protocol.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace netservice::detail {

struct Room;

// The highest player number whose view-id block still fits in an int32.
constexpr PlayerId kMaxPlayerId = INT32_MAX / kViewIdBlock - 1;

// Rooms are kept by version and name: clients of different versions never meet.
inline std::string LocalRoomKey(const std::string& version, const std::string& name) {
    return version + '\n' + name;
}

// A token bucket: `rate` tokens per second, holding at most `burst`.
struct Bucket {
    double tokens = 0;
    std::uint64_t lastMs = 0;
    bool Take(std::uint64_t nowMs, double rate, double burst);
};

struct Session {
    std::uint32_t id = 0;
    Connection* conn = nullptr; // null once the connection is gone
    std::string address;        // the peer's, for the per-address limits
    bool web = false;           // came through the web port (redirects name a web address)
    std::uint64_t connectedMs = 0;
    bool helloDone = false;
    bool closing = false; // kicked: further messages are ignored
    std::string version;
    std::string userId;
    Room* room = nullptr;
    PlayerId player = kNoPlayer;
    Bucket rate;
    int violations = 0;
    std::uint64_t violationWindowMs = 0;
    int roomsCreated = 0;
    bool askingDirectory = false; // a join or create waits for the cluster directory's answer
    bool host = false;            // proved the node's host secret: may take hosted rooms
    bool hostHelloSeen = false;   // one HostHello per connection, right or wrong
    // The player's nickname and look for its rooms' hosts (Profile), kept across rooms.
    bool hasProfile = false;
    std::string nickname, look;
};

struct Member {
    PlayerId id = kNoPlayer;
    Session* session = nullptr; // null while dropped (inactive)
    std::string userId;
    std::string rejoinToken; // secret of the member's client; never logged
    std::uint64_t inactiveUntilMs = 0;
    int buffered = 0;  // buffered items this player sent that the room still keeps
    bool host = false; // the room's match host: its master, not one of its players
    bool hasProfile = false;
    std::string nickname, look;
    bool Active() const { return session != nullptr; }
};

struct ViewRec {
    PlayerId owner = kRoomOwner;
    OwnershipOption option = OwnershipOption::Fixed;
    ViewId object = kNoView; // key of the object the view belongs to
};

// A creation or a buffered call, kept in arrival order for later joiners.
struct BufferedItem {
    bool creation = false;
    ViewId object = kNoView;
    PlayerId sender = kNoPlayer;
    std::vector<std::uint8_t> bytes; // the encoded call (creations are encoded on replay)
    // A call on a room object by the master of the time: it outlives its sender in the room.
    bool roomAnnouncement = false;
};

struct Room {
    std::string key; // version + '\n' + name
    std::string name;
    std::string version;
    RoomOptions options; // capacity resolved
    std::uint32_t creatorSession = 0;
    std::vector<Member> members;
    PlayerId nextPlayer = 1;
    PlayerId master = kNoPlayer;
    std::string level;
    std::unordered_map<ViewId, ViewRec> views;
    std::unordered_map<ViewId, ObjectInfo> objects; // by the object's first view id
    std::vector<BufferedItem> buffered;
    std::vector<std::pair<std::string, std::string>> properties;
    std::uint64_t emptySinceMs = 0; // when the last active player left; 0 while someone is active
    // Hosted: a match host on the server runs the room and is its master for good; the host is a
    // member with a number of its own but is never counted or listed among the players.
    bool hosted = false;
    PlayerId host = kNoPlayer; // the host's number while it is in the room
    bool hostAsked = false;    // the provider was asked for a host that has not come yet

    Member* FindMember(PlayerId id);
    // Players (not the host) that are connected / that hold a place, connected or not.
    int ActiveCount() const;
    int PlayerCount() const;
};

class Server final : ConnectionEvents {
public:
    explicit Server(const ServerSettings& s);
    ~Server();

    bool Start();
    std::uint16_t Port() const { return port_; }
    std::uint16_t WebPort() const { return webPort_; }
    void Poll(int timeoutMs);
    void Shutdown();
    ServerStats Snapshot() const;
    // Takes effect at the next Poll(); safe from any thread.
    void BeginDrain() { drainRequested_ = true; }
    void SetHostProvider(MatchHostProvider* p) { provider_ = p; }

private:
    using Reject = ServerStats::Reject;

    // connections (server.cpp)
    void OnConnect(Connection& c, std::uint32_t protocolVersion) override;
    void OnDisconnect(Connection& c, DisconnectCause cause) override;
    void OnReceive(Connection& c, std::uint8_t channel, Payload& message) override;
    void OnControl(Connection& c) override;
    void Kick(Session& s, DisconnectCause cause);
    void Refuse(Session& s, Reject why);
    void Timers();
    std::uint64_t NowMs() const;
    double NowSeconds() const;

    // sending (server.cpp)
    // The message encoded into buf_: valid until the next Encoded().
    Payload Encoded(const Message& m, bool reliable);
    void SendPayload(Session& s, std::uint8_t channel, Payload& p);
    void Send(Session& s, const Message& m);
    void Broadcast(Room& r, const Message& m, const Session* except);
    void ForwardStream(Room& r, const Session& from, Payload& message);

    // messages (rooms.cpp): one handler per message a client may send; Handle() dispatches by type.
    void Handle(Session& s, const Message& m, Payload& message);
    void On(Session& s, const msg::Hello& m);
    void On(Session& s, const msg::JoinRandom& m);
    void On(Session& s, const msg::CreateRoom& m);
    void On(Session& s, const msg::JoinRoom& m);
    void On(Session& s, const msg::RejoinRoom& m);
    void On(Session& s, const msg::LeaveRoom& m);
    void On(Session& s, const msg::LoadLevel& m);
    void On(Session& s, const msg::Instantiate& m);
    void On(Session& s, const msg::Destroy& m);
    void On(Session& s, const msg::Rpc& m);
    void On(Session& s, const msg::Stream& m, Payload& message); // forwards the message as it came
    void On(Session& s, const msg::RequestOwnership& m);
    void On(Session& s, const msg::TransferOwnership& m);
    void On(Session& s, const msg::SetProperty& m);
    void On(Session& s, const msg::SetRoomOpen& m);
    void On(Session& s, const msg::Ping& m);
    void On(Session& s, const msg::JoinTicket& m); // cluster.cpp
    // hosted matches (hosting.cpp)
    void On(Session& s, const msg::HostHello& m);
    void On(Session& s, const msg::HostRoom& m);
    void On(Session& s, const msg::Steer& m);
    void On(Session& s, const msg::Profile& m);
    void On(Session& s, const msg::StartMatch& m);
    // The player who may start a friends' room's match: the lowest-numbered active player (the
    // creator while it is in, then whoever has been in longest); kNoPlayer when none is.
    static PlayerId Leader(const Room& r);
    // True when s is the host of its room.
    static bool IsRoomHost(const Session& s);
    // In a hosted room, refuses (host_only) what only the host may do when a player sends it.
    bool PlayerRefused(Session& s);
    // Asks the provider for a host when a hosted room with players has none and none is coming.
    void AskForHost(Room& r);
    // Tells the room's host (if any) the member's profile.
    void SendProfileToHost(Room& r, const Member& mem);
    // The session's profile, if any, onto its member entry; then to the host.
    void TakeProfile(Room& r, Session& s, Member& mem);

    // rooms (rooms.cpp)
    void JoinFailed(Session& s, JoinKind kind, JoinError e);
    // Creates a room here and adds s to it (the name is free here and, in a cluster, reserved).
    void CreateLocalRoom(Session& s, const std::string& name, const RoomOptions& resolved);
    // Checks and completes a room's options; false when they are invalid.
    bool ResolveOptions(RoomOptions& o) const;
    void AddMember(Room& r, Session& s);
    // Sends the room to a member that just (re)joined: its list, properties, level, buffered state.
    void SendRoomState(Room& r, Session& s, const Member& mem);
    // Removes s from its room: for good, or (dropped) keeping its place for the player TTL.
    void LeaveRoom(Session& s, bool dropped);
    void RemoveMember(Room& r, PlayerId id);
    void PickMaster(Room& r);
    void DestroyObject(Room& r, ViewId key, const Session* except);
    void EraseBuffered(Room& r, ViewId object);
    void CheckRooms(std::uint64_t nowMs);
    void DeleteRoom(Room& r);
    // Whether p controls the view: its owner, or the master for a room-owned view. Only the
    // controller streams and destroys it.
    bool Controls(const Room& r, PlayerId p, const ViewRec& v) const;
    // Whether p may hand the view to someone: its controller, or any member for a takeover view.
    bool MayTransfer(const Room& r, PlayerId p, const ViewRec& v) const;
    // The sender's member entry, or null (refused as not in a room).
    Member* SenderMember(Session& s);
    // The view `id` of the sender's room, with the sender's member entry in `mem`; null (refused as
    // not in a room, or as no such view) when either is missing.
    ViewRec* SenderView(Session& s, ViewId id, Member*& mem);
    bool MayBuffer(Session& s, Room& r, Member& m);

    // cluster (cluster.cpp)
    bool Clustered() const { return dir_ != nullptr; }
    bool Draining() const { return draining_; }
    void ClusterTick(std::uint64_t nowMs, bool force);
    // Removes this node and its rooms from the directory and stops its worker (a clean stop).
    void LeaveCluster();
    RoomRecord RecordOf(const Room& r) const;
    void PublishRoom(const Room& r);
    void UnpublishRoom(const Room& r);
    // Asks the directory for a room on another node for s; the answer redirects s or tells it
    // that no room was found. False when the directory is away (the caller answers at once).
    bool RedirectRandomJoin(Session& s);
    bool RedirectNamedJoin(Session& s, const std::string& name);
    // Places a new room in the cluster once its name is reserved (created here or redirected),
    // and refuses it when the name cannot be reserved. Always handles the request.
    // generated: the name was made up here, so another one may be tried when it is taken.
    bool PlaceNewRoom(Session& s, const std::string& name, bool generated, const RoomOptions& resolved);
    // The session an answer of the directory is for, when it still waits for it (null otherwise).
    Session* AnswerFor(std::uint32_t sessionId);
    // counted: the client was counted in placedSince_ when its node was chosen.
    void Redirect(Session& s, const NodeRecord& node, Ticket t, bool counted = false);
    const NodeRecord* LeastLoadedNode() const;

    MatchHostProvider* provider_ = nullptr; // hosts the matches of this node's rooms; may be null

    std::unique_ptr<DirectoryWorker> dir_;
    std::uint64_t lastHeartbeatMs_ = 0;
    std::atomic<bool> drainRequested_{false};
    bool draining_ = false;
    std::unordered_map<std::string, std::uint64_t> usedNonces_; // redeemed tickets until they expire
    std::unordered_map<std::string, int> placedSince_;          // clients sent per node since the heartbeat

    ServerSettings cfg_;
    WireLimits limits_;
    Decoder decoder_;
    std::vector<std::unique_ptr<Door>> doors_;
    std::vector<pollfd> waitFds_;
    std::uint16_t port_ = 0;
    std::uint16_t webPort_ = 0;
    std::size_t webSessions_ = 0;  // sessions that came through the web port
    std::size_t hostSessions_ = 0; // proven match hosts of this node
    std::uint64_t startNs_ = 0;
    std::uint32_t nextSession_ = 1;
    std::uint64_t nextUser_ = 1;
    std::uint64_t nextRoomName_ = 1;
    std::uint64_t lastTimersMs_ = 0;
    std::unordered_map<std::uint32_t, std::unique_ptr<Session>> sessions_;
    std::unordered_map<std::string, int> perAddress_;
    std::unordered_map<std::string, Bucket> connectBuckets_;
    Bucket connectBucket_;
    std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;
    std::mt19937 rng_;
    std::random_device entropy_; // rejoin tokens
    std::vector<std::uint8_t> buf_;
    Message scratch_;
    ServerStats stats_;
    mutable std::mutex snapshotMutex_;
    ServerStats snapshot_;
};

} // namespace netservice::detail
