// Basic types shared by the networking service's wire protocol, client and relay server:
// player and view ids, vectors, room options and the causes of refused operations.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace netservice {

// A player's number inside one room, assigned by the server in join order (1, 2, 3, ...).
// 0 stands for the room itself: room-owned objects are controlled by the room's master client.
using PlayerId = std::int32_t;
constexpr PlayerId kRoomOwner = 0;
constexpr PlayerId kNoPlayer = -1;

// A network view's id, unique inside a room. Player p creates views in
// [p * kViewIdBlock + 1, p * kViewIdBlock + kViewIdBlock - 1]; room objects use [1, kViewIdBlock - 1].
using ViewId = std::int32_t;
constexpr ViewId kNoView = 0;
constexpr ViewId kViewIdBlock = 1000;

// The id a remote-call handler receives when the game calls it directly instead of through the
// network: the smallest int32, which no view ever has.
constexpr std::int32_t kLocalCallId = std::numeric_limits<std::int32_t>::min();

struct Vec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const Quat&) const = default;
};

// Who may take a network view away from its owner.
enum class OwnershipOption : std::uint8_t {
    Fixed = 0,    // nobody: the owner keeps it (it may still hand it over itself)
    Takeover = 1, // any room member takes it at once by requesting it
    Request = 2,  // the owner is asked and decides (it may transfer the view)
};

// Receivers of a remote call. With All the sender runs its own call at once, locally.
enum class RpcTarget : std::uint8_t { All = 0, Others = 1 };

// Options of a room, given when it is created.
struct RoomOptions {
    int capacity = 0;           // players, active and dropped; 0 = the server's maximum
    bool open = true;           // others may join
    bool visible = true;        // found by random join
    int emptyRoomTtlMs = 0;     // how long an empty room stays alive
    int playerTtlMs = 0;        // how long a dropped player keeps their place
    bool publishUserId = false; // members see each other's user ids
    bool operator==(const RoomOptions&) const = default;
};

struct Player {
    PlayerId id = kNoPlayer;
    std::string userId;    // assigned by the server; empty when the room does not publish it
    bool inactive = false; // dropped, place kept until the player time-to-live ends
    bool operator==(const Player&) const = default;
};

// The kind of room request that failed.
enum class JoinKind : std::uint8_t { Random = 0, Create = 1, Named = 2 };

enum class JoinError : std::uint8_t {
    NoOpenRoom = 0, // random join found no open, visible, not full room of this version
    RoomExists = 1, // a room with that name already exists
    RoomNotFound = 2,
    RoomFull = 3,
    RoomClosed = 4,
    TooManyRooms = 5,   // the server's or this client's room limit is reached
    InvalidOptions = 6, // bad name or options
    AlreadyInRoom = 7,
    NotConnected = 8,
    BadTicket = 9, // a redirect ticket that is forged, expired, reused or for another node
};

// Why a connection ended or could not be made. Sent by the server as the ENet disconnect data.
enum class DisconnectCause : std::uint32_t {
    None = 0,             // the peer stopped answering (time-out) or the cause is unknown
    ClientQuit = 1,       // the client said goodbye
    ProtocolMismatch = 2, // the client speaks another wire-protocol version
    ServerFull = 3,
    TooManyFromAddress = 4,
    ConnectFlood = 5,
    HandshakeTimeout = 6,
    BadInput = 7, // kept sending messages that break the protocol or its limits
    ServerShutdown = 8,
    Unreachable = 9, // client side: the server never answered the connection request
    BadAddress = 10, // client side: the host name could not be resolved
};

const char* ToString(JoinError error);
const char* ToString(DisconnectCause cause);

} // namespace netservice
