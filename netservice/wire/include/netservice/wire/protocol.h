// The relay's wire protocol. Every message travels as one packet of the transport: a 4-byte header
// protocol version, message type) followed by one MessagePack array holding the message's fields.
// Decoding checks every length against WireLimits and never trusts a count from the wire.
#pragma once

#include "netservice/wire/decoding.h"
#include "netservice/wire/types.h"
#include "netservice/wire/value.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace netservice {

constexpr std::uint8_t kMagic0 = 'S';
constexpr std::uint8_t kMagic1 = 'B';
constexpr std::uint8_t kProtocolVersion = 2;
constexpr std::size_t kHeaderSize = 4;

// ENet channels: room events and remote calls are reliable and ordered; state streams are
// unreliable and sequenced; clock pings are unreliable on a channel of their own.
constexpr std::uint8_t kChannelReliable = 0;
constexpr std::uint8_t kChannelStream = 1;
constexpr std::uint8_t kChannelClock = 2;
constexpr std::size_t kChannelCount = 3;

// The most physics ticks of steering one Steer message carries.
constexpr std::size_t kMaxSteerTicks = 16;

// The room property the relay sets when a friends' room's leader starts its match (StartMatch).
inline constexpr const char* kStartMatchProperty = "start";
inline constexpr const char* kStartMatchValue = "1";

enum class MsgType : std::uint8_t {
    // client -> server
    Hello = 1,
    JoinRandom = 2,
    CreateRoom = 3,
    JoinRoom = 4,
    LeaveRoom = 5,
    LoadLevel = 6,
    Instantiate = 7,
    Destroy = 8,
    Rpc = 9,
    Stream = 10, // also server -> client: forwarded unchanged
    RequestOwnership = 11,
    TransferOwnership = 12,
    SetProperty = 13,
    Ping = 14,
    RejoinRoom = 15,
    JoinTicket = 16,
    SetRoomOpen = 17, // also server -> client: the room's new state
    HostHello = 18,   // a match host proves the node's secret
    HostRoom = 19,    // a match host takes a room
    Steer = 20,       // a player steers its own fighter in a hosted room
    Profile = 21,     // a player's nickname and look, for its room's host
    StartMatch = 22,  // the leader of a friends' room starts its match
    // server -> client
    Welcome = 64,
    JoinFailed = 65,
    Joined = 66,
    Left = 67,
    PlayerEntered = 68,
    PlayerLeft = 69,
    MasterChanged = 70,
    LevelLoaded = 71,
    Created = 72,
    Destroyed = 73,
    RpcEvent = 74,
    OwnershipRequest = 75,
    OwnershipTransferred = 76,
    PropertyChanged = 77,
    Pong = 78,
    Redirect = 79,
    PlayerSteer = 80,   // to a room's host: a player's steering
    PlayerProfile = 81, // to a room's host: a player's nickname and look
};

// One networked object as the room knows it.
struct ObjectInfo {
    std::string templateName;
    Vec3 position;
    Quat rotation;
    std::uint8_t group = 0;
    std::vector<ViewId> viewIds;  // the object's key is viewIds[0]
    std::vector<PlayerId> owners; // current owner per view (kRoomOwner for room objects)
    OwnershipOption ownership = OwnershipOption::Fixed;
    PlayerId creator = kRoomOwner;
    Values data; // instantiation data
};

// Which way a message travels.
enum class Direction : std::uint8_t { ToServer, ToClient, Both };

// Each message below is described once, by its type tag, its direction and its static Fields(),
// which names every field in wire order with its kind (and so its decoding limit). The encoder,
// the decoder, the field count and the server's dispatch all follow from that description.
// A description calls, on the field visitor f:
//   f.Name(s)            string of at most WireLimits::maxNameBytes
//   f.Text(s)            string of at most maxStringBytes
//   f.Int(i[, lo, hi])   integer in [lo, hi] (int32 by default)
//   f.Enum(e, last)      enum value in [0, last]
//   f.Bool(b), f.F64(d), f.V3(v), f.Q(q)
//   f.Bin(span)          bytes, at most maxPayloadBytes
//   f.Vals(values)       typed values, at most maxValues
//   f.Ids(ids, limit, nonEmpty)  int32 list, at most the WireLimits member `limit`
//   f.Inline(record)     the record's own fields, flattened into this message
//   f.Record(record)     the record as one nested array
//   f.Records(list)      a list of nested records, at most maxPlayers
//   f.Require(cond)      decoding refuses the message as malformed when cond is false
// Records (RoomOptions, Player, ObjectInfo) are described by DescribeFields() below.

template <class M, class F>
requires std::same_as<std::remove_const_t<M>, RoomOptions>
void DescribeFields(M& o, F& f) {
    f.Int(o.capacity);
    f.Bool(o.open);
    f.Bool(o.visible);
    f.Int(o.emptyRoomTtlMs);
    f.Int(o.playerTtlMs);
    f.Bool(o.publishUserId);
}

template <class M, class F>
requires std::same_as<std::remove_const_t<M>, Player>
void DescribeFields(M& p, F& f) {
    f.Int(p.id);
    f.Name(p.userId);
    f.Bool(p.inactive);
}

template <class M, class F>
requires std::same_as<std::remove_const_t<M>, ObjectInfo>
void DescribeFields(M& o, F& f) {
    f.Name(o.templateName);
    f.V3(o.position);
    f.Q(o.rotation);
    f.Int(o.group, 0, 255);
    f.Ids(o.viewIds, &WireLimits::maxViewsPerObject, true);
    f.Ids(o.owners, &WireLimits::maxViewsPerObject, true);
    f.Require(o.owners.size() == o.viewIds.size());
    f.Enum(o.ownership, OwnershipOption::Request);
    f.Int(o.creator);
    f.Vals(o.data);
}

#define NS_MESSAGE(T, D)                                                                                     \
    static constexpr MsgType kType = MsgType::T;                                                             \
    static constexpr Direction kDirection = Direction::D

namespace msg {
struct Hello {
    NS_MESSAGE(Hello, ToServer);
    std::string gameVersion;
    template <class M, class F> static void Fields(M& m, F& f) { f.Name(m.gameVersion); }
};
struct JoinRandom {
    NS_MESSAGE(JoinRandom, ToServer);
    template <class M, class F> static void Fields(M&, F&) {}
};
struct CreateRoom {
    NS_MESSAGE(CreateRoom, ToServer);
    std::string name;
    RoomOptions options;
    template <class M, class F> static void Fields(M& m, F& f) { f.Name(m.name), f.Inline(m.options); }
};
struct JoinRoom {
    NS_MESSAGE(JoinRoom, ToServer);
    std::string name;
    template <class M, class F> static void Fields(M& m, F& f) { f.Name(m.name); }
};
struct LeaveRoom {
    NS_MESSAGE(LeaveRoom, ToServer);
    template <class M, class F> static void Fields(M&, F&) {}
};
struct LoadLevel {
    NS_MESSAGE(LoadLevel, ToServer);
    std::string name;
    template <class M, class F> static void Fields(M& m, F& f) { f.Name(m.name); }
};
struct Instantiate {
    NS_MESSAGE(Instantiate, ToServer);
    std::string templateName;
    Vec3 position;
    Quat rotation;
    std::uint8_t group = 0;
    std::vector<ViewId> viewIds;
    OwnershipOption ownership = OwnershipOption::Fixed;
    bool roomObject = false;
    Values data;
    template <class M, class F> static void Fields(M& m, F& f) {
        f.Name(m.templateName);
        f.V3(m.position);
        f.Q(m.rotation);
        f.Int(m.group, 0, 255);
        f.Ids(m.viewIds, &WireLimits::maxViewsPerObject, true);
        f.Enum(m.ownership, OwnershipOption::Request);
        f.Bool(m.roomObject);
        f.Vals(m.data);
    }
};
struct Destroy {
    NS_MESSAGE(Destroy, ToServer);
    ViewId viewId = kNoView;
    template <class M, class F> static void Fields(M& m, F& f) { f.Int(m.viewId); }
};
struct Rpc {
    NS_MESSAGE(Rpc, ToServer);
    ViewId viewId = kNoView;
    std::string name;
    RpcTarget target = RpcTarget::All;
    bool buffered = false;
    Values args;
    template <class M, class F> static void Fields(M& m, F& f) {
        f.Int(m.viewId), f.Name(m.name), f.Enum(m.target, RpcTarget::Others), f.Bool(m.buffered);
        f.Vals(m.args);
    }
};
// Sent by the owner and forwarded unchanged to the others. payload points into the decoded
// buffer and is valid only as long as that buffer.
struct Stream {
    NS_MESSAGE(Stream, Both);
    ViewId viewId = kNoView;
    double sendTime = 0;
    std::span<const std::uint8_t> payload;
    template <class M, class F> static void Fields(M& m, F& f) {
        f.Int(m.viewId), f.F64(m.sendTime), f.Bin(m.payload);
    }
};
struct RequestOwnership {
    NS_MESSAGE(RequestOwnership, ToServer);
    ViewId viewId = kNoView;
    template <class M, class F> static void Fields(M& m, F& f) { f.Int(m.viewId); }
};
struct TransferOwnership {
    NS_MESSAGE(TransferOwnership, ToServer);
    ViewId viewId = kNoView;
    PlayerId newOwner = kNoPlayer;
    template <class M, class F> static void Fields(M& m, F& f) { f.Int(m.viewId), f.Int(m.newOwner); }
};
struct SetProperty {
    NS_MESSAGE(SetProperty, ToServer);
    std::string key, value;
    template <class M, class F> static void Fields(M& m, F& f) { f.Name(m.key), f.Text(m.value); }
};
struct Ping {
    NS_MESSAGE(Ping, ToServer);
    double clientTime = 0;
    template <class M, class F> static void Fields(M& m, F& f) { f.F64(m.clientTime); }
};
struct RejoinRoom {
    NS_MESSAGE(RejoinRoom, ToServer);
    std::string name;
    std::string token;
    template <class M, class F> static void Fields(M& m, F& f) { f.Name(m.name), f.Name(m.token); }
};
// Redeems a redirect ticket on the node it names (cluster mode).
struct JoinTicket {
    NS_MESSAGE(JoinTicket, ToServer);
    std::span<const std::uint8_t> ticket; // points into the decoded buffer
    template <class M, class F> static void Fields(M& m, F& f) { f.Bin(m.ticket); }
};

// Closes the room to joining (or opens it again). Sent back by the server to every member when
// the room's state changes. Any member may close a room; only the master may open it again.
struct SetRoomOpen {
    NS_MESSAGE(SetRoomOpen, Both);
    bool open = true;
    template <class M, class F> static void Fields(M& m, F& f) { f.Bool(m.open); }
};

// Sent once after Welcome by a match host of the node: HMAC-SHA256 of the host tag and the
// connection's user id under the node's host secret (HostProof()). A wrong proof is refused.
struct HostHello {
    NS_MESSAGE(HostHello, ToServer);
    std::span<const std::uint8_t> proof; // points into the decoded buffer
    template <class M, class F> static void Fields(M& m, F& f) { f.Bin(m.proof); }
};
// A proven host takes the hosted room `name` (of its own version): it becomes the room's master
// for good, unlisted among the players. Joined (with the players' profiles as PlayerProfile)
// or JoinFailed answers.
struct HostRoom {
    NS_MESSAGE(HostRoom, ToServer);
    std::string name;
    template <class M, class F> static void Fields(M& m, F& f) { f.Name(m.name); }
};
// A player's steering of its fighter `viewId` in a hosted room, sent unreliably a few dozen
// times a second: the joystick of each physics tick up to `tick` (the player's own tick count),
// oldest first, two signed bytes (x, z in [-127, 127]) per tick, and whether it holds a boost.
// The relay passes it to the room's host only, stamped with the sender.
struct Steer {
    NS_MESSAGE(Steer, ToServer);
    ViewId viewId = kNoView;
    std::uint32_t tick = 0;
    std::span<const std::uint8_t> inputs; // points into the decoded buffer; at most kMaxSteerTicks x 2
    bool boost = false;
    template <class M, class F> static void Fields(M& m, F& f) {
        f.Int(m.viewId), f.Int(m.tick, 0, 0xFFFFFFFFLL), f.Bin(m.inputs), f.Bool(m.boost);
        f.Require(m.inputs.size() % 2 == 0 && m.inputs.size() <= 2 * kMaxSteerTicks);
    }
};
// The nickname and fighter look a player plays with, kept by the relay for its room's host.
struct Profile {
    NS_MESSAGE(Profile, ToServer);
    std::string nickname, look;
    template <class M, class F> static void Fields(M& m, F& f) { f.Name(m.nickname), f.Name(m.look); }
};

// The leader of a hosted, unlisted room (its creator, or the longest-standing player once the
// creator has left) starts the room's match. The relay checks the sender and that two players are
// in, then sets the room property "start" for everyone, the host included; the host answers by
// loading the arena. Anyone else is refused.
struct StartMatch {
    NS_MESSAGE(StartMatch, ToServer);
    template <class M, class F> static void Fields(M&, F&) {}
};

struct Welcome {
    NS_MESSAGE(Welcome, ToClient);
    std::string userId;
    double serverTime = 0;
    template <class M, class F> static void Fields(M& m, F& f) { f.Name(m.userId), f.F64(m.serverTime); }
};
struct JoinFailed {
    NS_MESSAGE(JoinFailed, ToClient);
    JoinKind kind = JoinKind::Random;
    JoinError error = JoinError::NoOpenRoom;
    template <class M, class F> static void Fields(M& m, F& f) {
        f.Enum(m.kind, JoinKind::Named), f.Enum(m.error, JoinError::BadTicket);
    }
};
struct Joined {
    NS_MESSAGE(Joined, ToClient);
    std::string roomName;
    PlayerId localPlayer = kNoPlayer;
    PlayerId master = kNoPlayer;
    RoomOptions options;
    std::vector<Player> players;
    std::string rejoinToken; // lets this client take its place back after a drop; never log it
    // The room's match is run by a host on the server, its master for good: players only steer.
    bool hosted = false;
    template <class M, class F> static void Fields(M& m, F& f) {
        f.Name(m.roomName), f.Int(m.localPlayer), f.Int(m.master), f.Inline(m.options);
        f.Records(m.players), f.Name(m.rejoinToken), f.Bool(m.hosted);
    }
};
struct Left {
    NS_MESSAGE(Left, ToClient);
    template <class M, class F> static void Fields(M&, F&) {}
};
struct PlayerEntered {
    NS_MESSAGE(PlayerEntered, ToClient);
    Player player;
    template <class M, class F> static void Fields(M& m, F& f) { f.Record(m.player); }
};
struct PlayerLeft {
    NS_MESSAGE(PlayerLeft, ToClient);
    PlayerId player = kNoPlayer;
    bool inactive = false;
    template <class M, class F> static void Fields(M& m, F& f) { f.Int(m.player), f.Bool(m.inactive); }
};
struct MasterChanged {
    NS_MESSAGE(MasterChanged, ToClient);
    PlayerId master = kNoPlayer;
    template <class M, class F> static void Fields(M& m, F& f) { f.Int(m.master); }
};
struct LevelLoaded {
    NS_MESSAGE(LevelLoaded, ToClient);
    std::string name;
    template <class M, class F> static void Fields(M& m, F& f) { f.Name(m.name); }
};
struct Created {
    NS_MESSAGE(Created, ToClient);
    ObjectInfo object;
    template <class M, class F> static void Fields(M& m, F& f) { f.Inline(m.object); }
};
struct Destroyed {
    NS_MESSAGE(Destroyed, ToClient);
    ViewId viewId = kNoView;
    template <class M, class F> static void Fields(M& m, F& f) { f.Int(m.viewId); }
};
struct RpcEvent {
    NS_MESSAGE(RpcEvent, ToClient);
    ViewId viewId = kNoView;
    std::string name;
    PlayerId sender = kNoPlayer;
    Values args;
    template <class M, class F> static void Fields(M& m, F& f) {
        f.Int(m.viewId), f.Name(m.name), f.Int(m.sender), f.Vals(m.args);
    }
};
struct OwnershipRequest {
    NS_MESSAGE(OwnershipRequest, ToClient);
    ViewId viewId = kNoView;
    PlayerId requester = kNoPlayer;
    template <class M, class F> static void Fields(M& m, F& f) { f.Int(m.viewId), f.Int(m.requester); }
};
struct OwnershipTransferred {
    NS_MESSAGE(OwnershipTransferred, ToClient);
    ViewId viewId = kNoView;
    PlayerId newOwner = kNoPlayer, oldOwner = kNoPlayer;
    template <class M, class F> static void Fields(M& m, F& f) {
        f.Int(m.viewId), f.Int(m.newOwner), f.Int(m.oldOwner);
    }
};
struct PropertyChanged {
    NS_MESSAGE(PropertyChanged, ToClient);
    std::string key, value;
    PlayerId sender = kNoPlayer;
    template <class M, class F> static void Fields(M& m, F& f) {
        f.Name(m.key), f.Text(m.value), f.Int(m.sender);
    }
};
struct Pong {
    NS_MESSAGE(Pong, ToClient);
    double clientTime = 0, serverTime = 0;
    template <class M, class F> static void Fields(M& m, F& f) { f.F64(m.clientTime), f.F64(m.serverTime); }
};
// The room asked for is on (or goes to) another node of the cluster: connect there and redeem the
// ticket. The client library does this by itself.
struct Redirect {
    NS_MESSAGE(Redirect, ToClient);
    std::string host;
    std::uint16_t port = 0;
    JoinKind kind = JoinKind::Random;     // the request that was redirected
    std::span<const std::uint8_t> ticket; // points into the decoded buffer
    template <class M, class F> static void Fields(M& m, F& f) {
        f.Name(m.host), f.Int(m.port, 1, 65535), f.Enum(m.kind, JoinKind::Named), f.Bin(m.ticket);
    }
};
// To a room's host: a member's Steer, as it came, with the sender.
struct PlayerSteer {
    NS_MESSAGE(PlayerSteer, ToClient);
    PlayerId player = kNoPlayer;
    ViewId viewId = kNoView;
    std::uint32_t tick = 0;
    std::span<const std::uint8_t> inputs; // points into the decoded buffer
    bool boost = false;
    template <class M, class F> static void Fields(M& m, F& f) {
        f.Int(m.player), f.Int(m.viewId), f.Int(m.tick, 0, 0xFFFFFFFFLL), f.Bin(m.inputs), f.Bool(m.boost);
        f.Require(m.inputs.size() % 2 == 0 && m.inputs.size() <= 2 * kMaxSteerTicks);
    }
};
// To a room's host: a member's profile (on the host's joining for every member that sent one,
// then whenever one changes).
struct PlayerProfile {
    NS_MESSAGE(PlayerProfile, ToClient);
    PlayerId player = kNoPlayer;
    std::string nickname, look;
    template <class M, class F> static void Fields(M& m, F& f) {
        f.Int(m.player), f.Name(m.nickname), f.Name(m.look);
    }
};
} // namespace msg
#undef NS_MESSAGE

using Message =
    std::variant<msg::Hello, msg::JoinRandom, msg::CreateRoom, msg::JoinRoom, msg::LeaveRoom, msg::LoadLevel,
                 msg::Instantiate, msg::Destroy, msg::Rpc, msg::Stream, msg::RequestOwnership,
                 msg::TransferOwnership, msg::SetProperty, msg::Ping, msg::RejoinRoom, msg::Welcome,
                 msg::JoinFailed, msg::Joined, msg::Left, msg::PlayerEntered, msg::PlayerLeft,
                 msg::MasterChanged, msg::LevelLoaded, msg::Created, msg::Destroyed, msg::RpcEvent,
                 msg::OwnershipRequest, msg::OwnershipTransferred, msg::PropertyChanged, msg::Pong,
                 msg::JoinTicket, msg::Redirect, msg::SetRoomOpen, msg::HostHello, msg::HostRoom,
                 msg::Steer, msg::Profile, msg::PlayerSteer, msg::PlayerProfile, msg::StartMatch>;

MsgType TypeOf(const Message& m);
// True for the types a client may send to the server (Direction ToServer or Both).
bool IsClientToServer(MsgType t);

// Appends the encoded message to out (which is not cleared).
void Encode(const Message& m, std::vector<std::uint8_t>& out);

// Decodes messages; keeps its scratch memory between calls, so reuse one per thread.
class Decoder {
public:
    explicit Decoder(WireLimits limits = {});
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Reads the header only: the message type of a well-formed header.
    static DecodeStatus PeekType(std::span<const std::uint8_t> bytes, MsgType& type);
    // Decodes a whole message. On failure out is left in an unspecified state.
    DecodeStatus Decode(std::span<const std::uint8_t> bytes, Message& out);

private:
    struct Impl;
    WireLimits limits_;
    std::unique_ptr<Impl> impl_;
};

} // namespace netservice
