// The relay's wire protocol. Every message is one ENet packet: a 4-byte header (magic "SB",
// protocol version, message type) followed by one MessagePack array holding the message's fields.
// Decoding checks every length against WireLimits and never trusts a count from the wire.
#pragma once

#include "netservice/types.h"
#include "netservice/value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace netservice {

constexpr std::uint8_t kMagic0 = 'S';
constexpr std::uint8_t kMagic1 = 'B';
constexpr std::uint8_t kProtocolVersion = 1;
constexpr std::size_t kHeaderSize = 4;

// ENet channels: room events and remote calls are reliable and ordered; state streams are
// unreliable and sequenced; clock pings are unreliable on a channel of their own.
constexpr std::uint8_t kChannelReliable = 0;
constexpr std::uint8_t kChannelStream = 1;
constexpr std::uint8_t kChannelClock = 2;
constexpr std::size_t kChannelCount = 3;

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
};

// Upper bounds applied while decoding. The server takes them from its settings.
struct WireLimits {
    std::size_t maxNameBytes = 64;    // room, template, remote-call, level, key, version, user id
    std::size_t maxStringBytes = 256; // string values and property values
    std::size_t maxValues = 16;       // arguments of a call, items of instantiation data
    std::size_t maxArrayItems = 64;   // items of one array value
    std::size_t maxViewsPerObject = 8;
    std::size_t maxPlayers = 64;        // entries of a room's player list
    std::size_t maxPayloadBytes = 1024; // one state-stream message's payload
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

namespace msg {
struct Hello {
    std::string gameVersion;
};
struct JoinRandom {};
struct CreateRoom {
    std::string name;
    RoomOptions options;
};
struct JoinRoom {
    std::string name;
};
struct LeaveRoom {};
struct LoadLevel {
    std::string name;
};
struct Instantiate {
    std::string templateName;
    Vec3 position;
    Quat rotation;
    std::uint8_t group = 0;
    std::vector<ViewId> viewIds;
    OwnershipOption ownership = OwnershipOption::Fixed;
    bool roomObject = false;
    Values data;
};
struct Destroy {
    ViewId viewId = kNoView;
};
struct Rpc {
    ViewId viewId = kNoView;
    std::string name;
    RpcTarget target = RpcTarget::All;
    bool buffered = false;
    Values args;
};
// payload points into the decoded buffer and is valid only as long as that buffer.
struct Stream {
    ViewId viewId = kNoView;
    double sendTime = 0;
    std::span<const std::uint8_t> payload;
};
struct RequestOwnership {
    ViewId viewId = kNoView;
};
struct TransferOwnership {
    ViewId viewId = kNoView;
    PlayerId newOwner = kNoPlayer;
};
struct SetProperty {
    std::string key, value;
};
struct RejoinRoom {
    std::string name;
    std::string token;
};
struct Ping {
    double clientTime = 0;
};

struct Welcome {
    std::string userId;
    double serverTime = 0;
};
struct JoinFailed {
    JoinKind kind = JoinKind::Random;
    JoinError error = JoinError::NoOpenRoom;
};
struct Joined {
    std::string roomName;
    PlayerId localPlayer = kNoPlayer;
    PlayerId master = kNoPlayer;
    RoomOptions options;
    std::vector<Player> players;
    std::string rejoinToken; // lets this client take its place back after a drop; never log it
};
struct Left {};
struct PlayerEntered {
    Player player;
};
struct PlayerLeft {
    PlayerId player = kNoPlayer;
    bool inactive = false;
};
struct MasterChanged {
    PlayerId master = kNoPlayer;
};
struct LevelLoaded {
    std::string name;
};
struct Created {
    ObjectInfo object;
};
struct Destroyed {
    ViewId viewId = kNoView;
};
struct RpcEvent {
    ViewId viewId = kNoView;
    std::string name;
    PlayerId sender = kNoPlayer;
    Values args;
};
struct OwnershipRequest {
    ViewId viewId = kNoView;
    PlayerId requester = kNoPlayer;
};
struct OwnershipTransferred {
    ViewId viewId = kNoView;
    PlayerId newOwner = kNoPlayer, oldOwner = kNoPlayer;
};
struct PropertyChanged {
    std::string key, value;
    PlayerId sender = kNoPlayer;
};
struct Pong {
    double clientTime = 0, serverTime = 0;
};
} // namespace msg

using Message =
    std::variant<msg::Hello, msg::JoinRandom, msg::CreateRoom, msg::JoinRoom, msg::LeaveRoom, msg::LoadLevel,
                 msg::Instantiate, msg::Destroy, msg::Rpc, msg::Stream, msg::RequestOwnership,
                 msg::TransferOwnership, msg::SetProperty, msg::Ping, msg::RejoinRoom, msg::Welcome,
                 msg::JoinFailed, msg::Joined, msg::Left, msg::PlayerEntered, msg::PlayerLeft,
                 msg::MasterChanged, msg::LevelLoaded, msg::Created, msg::Destroyed, msg::RpcEvent,
                 msg::OwnershipRequest, msg::OwnershipTransferred, msg::PropertyChanged, msg::Pong>;

MsgType TypeOf(const Message& m);
// True for the types a client may send to the server.
bool IsClientToServer(MsgType t);

enum class DecodeStatus : std::uint8_t {
    Ok = 0,
    TooShort, // shorter than the header
    BadMagic,
    BadVersion, // another protocol version
    UnknownType,
    Malformed,     // not valid MessagePack, wrong field count or field type, trailing bytes
    LimitExceeded, // a string, list or payload longer than the limits allow
    OutOfRange,    // an enum, id or number outside its range
};
const char* ToString(DecodeStatus s);

// Appends the encoded message to out (which is not cleared).
void Encode(const Message& m, std::vector<std::uint8_t>& out);

// Decodes messages; keeps its scratch memory between calls, so reuse one per thread.
class Decoder {
public:
    explicit Decoder(WireLimits limits = {});
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    const WireLimits& limits() const { return limits_; }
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
