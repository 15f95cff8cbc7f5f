// The relay server: accepts clients (over ENet so far), keeps the rooms and relays room events,
// remote calls and state streams between their members. It trusts no client for identity, membership or
// ownership, and every length that comes from outside has a limit (ServerSettings).
//
// Run it as the splashbrawl-relay executable, or inside the game's own process: Start() it, then
// either call Poll() from a loop or RunOnThread().
#pragma once

#include "netservice/wire/types.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace netservice {

struct ServerSettings {
    // Where to listen.
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = 17777; // 0 picks a free port (see RelayServer::Port())
    // The web port, a TCP port on the same address: serves the browser build's files from webRoot
    // and takes WebSocket clients on /relay into the same rooms, under the same limits. Off when
    // webPort < 0; 0 picks a free port (see RelayServer::WebPort()).
    int webPort = -1;
    std::string webRoot; // empty: no files, WebSockets only
    // The caller uses whichever relay already holds the port when it is taken: a failure to listen
    // is then logged as information, not as an error.
    bool portMayBeTaken = false;

    // Connections.
    int maxClients = 4000;
    int listenSockets = 0;                   // ENet hosts sharing the port; 0 = as many as maxClients needs
    int maxPeersPerAddress = 64;             // concurrent connections from one IP address
    int maxConnectsPerSecond = 200;          // new connections per second, whole server
    int maxConnectsPerAddressPerSecond = 20; // new connections per second from one address
    int peerTimeoutMs = 5000;                // an unanswering peer is dropped after this long
    int handshakeTimeoutMs = 3000;           // a connection must say hello within this time
    int socketBufferBytes = 4 << 20;         // kernel receive and send buffer of each listening socket

    // Message limits.
    int maxMessageBytes = 4096;      // one incoming message (also the ENet packet limit)
    int maxWaitingDataBytes = 16384; // ENet bytes one peer may have waiting for delivery
    int maxNameBytes = 64;           // room, template, call, level, key and version names
    int maxStringBytes = 256;        // string values, property values
    int maxArgs = 16;                // arguments of a call, items of instantiation data
    int maxArrayItems = 64;          // items of one array argument
    int maxPayloadBytes = 1024;      // one state-stream payload
    int maxViewsPerObject = 8;
    int maxMessagesPerSecond = 400; // per client; bursts up to twice as many
    int maxViolations = 20;         // invalid messages per violation window before a disconnect
    int violationWindowMs = 10000;

    // Rooms.
    int maxRooms = 10000;
    int maxRoomsPerClient = 4; // rooms created by one client that still exist
    int maxRoomCapacity = 64;
    int maxBufferedPerRoom = 1024;  // buffered calls and creations kept for later joiners
    int maxBufferedPerClient = 256; // of those, sent by one client
    int maxPropertiesPerRoom = 32;
    int maxEmptyRoomTtlMs = 300000;
    int maxPlayerTtlMs = 300000;

    // Cluster mode, on when clusterUrl is set: the node registers itself and its rooms in a shared
    // directory in Redis, random and named joins look at every node, a new room goes to the
    // least-loaded node, and clients are redirected there with a sealed, short-lived ticket.
    std::string clusterUrl;       // "redis://HOST:PORT" of the directory
    std::string advertise;        // "HOST:PORT" other nodes send clients to; the node's id
    std::string advertiseWeb;     // "HOST:PORT" of the web port for WebSocket clients; empty: the
                                  // advertised host and the bound web port
    std::string clusterSecret;    // seals redirect tickets; the same on every node; never logged
    int clusterTtlMs = 3000;      // a dead node and its rooms leave the directory within this
    int heartbeatMs = 1000;       // how often the node renews its records
    int ticketTtlMs = 5000;       // how long a redirect ticket may be redeemed
    int directoryTimeoutMs = 200; // connect and command timeout of one directory call

    // Hosted matches, on when a MatchHostProvider is set (RelayServer::SetHostProvider): every
    // room made on this node is hosted. Its host connects as a client from this machine, proves
    // hostSecret (HostHello) and takes the room (HostRoom); it is the room's master for good,
    // and players may then only steer (Steer), tell their profile (Profile), ping and come and
    // go: anything else a player sends that could change the match is refused (host_only).
    std::string hostSecret; // the node's secret for its hosts; never logged
};

// Runs the matches of hosted rooms. Told of each new room on the relay's thread, so it only
// queues the work; its host then connects, proves the node's secret and takes the room.
class MatchHostProvider {
public:
    virtual ~MatchHostProvider() = default;
    // A room `name` of game version `version` was made on this node and waits for its host.
    virtual void HostRoom(const std::string& version, const std::string& name) = 0;
};

// What a host sends in HostHello: HMAC-SHA256 of a fixed host tag and the connection's
// server-assigned user id, under the node's host secret.
std::vector<std::uint8_t> HostProof(const std::string& secret, const std::string& userId);
// A fresh random host secret (32 bytes as hex) for a node whose hosts run in its own process;
// empty if the system's random source fails.
std::string NewHostSecret();

// Counters of what the server did and refused; read them with RelayServer::Stats().
struct ServerStats {
    enum Reject : std::size_t {
        Malformed,      // did not decode (bad header, bad MessagePack, wrong fields)
        TooLarge,       // over maxMessageBytes or a decoding limit
        RateLimited,    // over maxMessagesPerSecond
        NotInRoom,      // addressed a room the sender is not in
        NoSuchView,     // the target view or object does not exist
        NotOwner,       // destroy, stream or transfer of a view the sender does not control
        NotMaster,      // a master-only operation from another member
        BadViewId,      // creation with view ids outside the sender's range or in use
        BufferFull,     // the room's or the client's buffered-state cap is reached
        BadTarget,      // ownership to a player who is not in the room, fixed view requested
        PropertyLimit,  // too many room properties
        WrongDirection, // a server-to-client message type, or a second hello
        BadTicket,      // a redirect ticket that is forged, expired, reused or for another node
        HostOnly,       // in a hosted room: what only the host may do, from a player (or a bad host proof)
        RejectCount
    };
    std::array<std::uint64_t, RejectCount> rejected{};
    std::uint64_t rejectedTotal = 0;
    std::uint64_t messagesIn = 0;
    std::uint64_t messagesOut = 0; // packets queued to peers
    std::uint64_t disconnectedForAbuse = 0;
    std::uint64_t connectsRefused = 0; // flood, per-address or capacity limits
    std::size_t clients = 0;           // players' connections (the node's own hosts apart)
    std::size_t hostConnections = 0;   // the node's match hosts, one per hosted room
    std::size_t webClients = 0;        // of those, WebSocket clients
    std::uint64_t webRequests = 0;     // HTTP requests on the web port (the upgrades included)
    std::uint64_t webFilesServed = 0;
    std::uint64_t webFramesRefused = 0;     // text, fragmented, oversized or broken frames
    std::uint64_t webHandshakeTimeouts = 0; // connections that never finished a request or upgrade
    std::uint64_t webConnectsRefused = 0;   // TCP connections over the web port's caps
    std::size_t rooms = 0;
    std::size_t activeRooms = 0; // rooms with at least one connected member
    std::size_t hostedRooms = 0; // rooms whose host is in them
    std::uint64_t redirects = 0; // clients sent to another node
    std::uint64_t directoryErrors = 0;
    bool clustered = false;
    bool directoryUp = false;
    bool draining = false;
};

// The Prometheus-style name of a refusal cause ("rate_limited", ...).
const char* RejectName(ServerStats::Reject r);

class RelayServer {
public:
    explicit RelayServer(ServerSettings settings = {});
    ~RelayServer(); // stops the thread, disconnects everyone
    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    // Opens the listening port. False when it cannot be bound.
    bool Start();
    // The bound port (useful with port 0), valid after Start().
    std::uint16_t Port() const;
    // The bound web port, 0 when there is none.
    std::uint16_t WebPort() const;
    // Services the network once, waiting up to timeoutMs for traffic. Use from one thread only.
    void Poll(int timeoutMs);
    // Runs Poll() on a thread of its own until Stop().
    void RunOnThread();
    // Stops the thread (if any) and closes every connection.
    void Stop();

    // Stops taking new rooms (in a cluster they go to other nodes) and marks the node draining in
    // the directory; running rooms go on. Safe to call from any thread.
    void BeginDrain();

    // A copy of the counters. Safe to call while RunOnThread() runs.
    ServerStats Stats() const;
    const ServerSettings& Settings() const { return settings_; }

    // Hosts the matches of this node's rooms (see ServerSettings::hostSecret). Set it before
    // Start(); it must outlive the server.
    void SetHostProvider(MatchHostProvider* provider);

private:
    struct Impl;
    ServerSettings settings_;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
    std::atomic<bool> running_{false};
};

} // namespace netservice
