// The networking service's client: connection, rooms, networked objects and views, remote calls,
// state streams, the shared clock and room properties. The game calls Service() once per frame
// from its main thread; every callback of the Listener runs inside Service() (or, for the local
// side of an operation, inside the call that caused it), on that thread.
#pragma once

#include "netservice/wire/protocol.h"
#include "netservice/wire/stream.h"
#include "netservice/wire/types.h"
#include "netservice/wire/value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace netservice {

// How the client reaches the relay: ENet over UDP, or a WebSocket to the relay's web port (what a
// browser can do).
enum class TransportKind { Enet, WebSocket };

struct ClientSettings {
    std::string host = "127.0.0.1";
    std::uint16_t port = 17777; // the UDP port, or the web port for a WebSocket
    TransportKind transport = TransportKind::Enet;
    std::string webPath = "/relay"; // the WebSocket's path on the web port
    std::string gameVersion = "1";  // only clients of the same version meet in a room
    int connectTimeoutMs = 5000;
    int peerTimeoutMs = 5000;       // the server is given up after this long without an answer
    double sendRate = 20;           // state-stream writes per second
    double clockSyncInterval = 1.0; // seconds between clock pings once synchronised
    // Service() writes the state streams; off, the caller writes them with FlushStreams() (a
    // host at the end of its frame, so that each sample is stamped with the time of its state).
    bool streamsInService = true;
};

enum class ConnectionState { Disconnected, Connecting, Connected, Disconnecting };

// Callbacks of the client; override the ones you need.
class Listener {
public:
    virtual ~Listener() = default;
    virtual void OnConnected() {}
    virtual void OnConnectFailed(DisconnectCause) {}
    virtual void OnDisconnected(DisconnectCause) {}
    virtual void OnJoinedRoom() {}
    virtual void OnJoinFailed(JoinKind, JoinError) {}
    virtual void OnLeftRoom() {}
    virtual void OnPlayerEntered(const Player&) {}
    virtual void OnPlayerLeft(const Player&) {}     // left for good
    virtual void OnPlayerInactive(const Player&) {} // dropped; place kept for the player TTL
    virtual void OnMasterClientSwitched(PlayerId) {}
    // The level to load: the master's LoadLevel(), or the room's level on joining (both only
    // with automatic scene sync on).
    virtual void OnLevelLoadRequested(const std::string&) {}
    virtual void OnObjectCreated(const ObjectInfo&) {}
    virtual void OnObjectDestroyed(const ObjectInfo&) {}
    // sender is the calling player; the local run of an All call gets LocalPlayer().
    virtual void OnRpc(ViewId, const std::string& /*name*/, const Values& /*args*/, PlayerId /*sender*/) {}
    // payload stays valid during the call only.
    virtual void OnStreamSample(ViewId, double /*sendTime*/, StreamReader& /*payload*/) {}
    // Only the view's controller gets this, for views with OwnershipOption::Request.
    virtual void OnOwnershipRequest(ViewId, PlayerId /*requester*/) {}
    virtual void OnOwnershipTransferred(ViewId, PlayerId /*newOwner*/, PlayerId /*oldOwner*/) {}
    virtual void OnRoomPropertyChanged(const std::string& /*key*/, const std::string& /*value*/) {}
    // Only the host of a hosted room gets these: a player's steering (see msg::Steer; `inputs`
    // stays valid during the call only) and a player's nickname and look.
    virtual void OnPlayerSteer(PlayerId /*player*/, ViewId /*view*/, std::uint32_t /*tick*/,
                               std::span<const std::uint8_t> /*inputs*/, bool /*boost*/) {}
    virtual void OnPlayerProfile(PlayerId /*player*/, const std::string& /*nickname*/,
                                 const std::string& /*look*/) {}
};

struct InstantiateOptions {
    std::uint8_t group = 0;
    OwnershipOption ownership = OwnershipOption::Fixed;
    int viewCount = 1; // network views on the object, 1 to 8
};

class Client {
public:
    Client();
    ~Client(); // disconnects
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    void SetListener(Listener* l);

    // --- connection ---
    // Starts connecting; later OnConnected or OnConnectFailed. False if already connected.
    bool Connect(const ClientSettings& settings);
    // Says goodbye (leaving the room for good); OnDisconnected follows.
    void Disconnect();
    ConnectionState State() const;
    bool IsConnected() const { return State() == ConnectionState::Connected; }
    // Polls the network and dispatches callbacks; writes state streams at the send rate.
    void Service();
    // The server-assigned id of this connection, once connected.
    const std::string& UserId() const;
    // The port of the node this client is connected or connecting to: after a redirect, the
    // new node's.
    std::uint16_t NodePort() const;
    // While paused, messages are received but their callbacks wait (for example during a level
    // load); resuming delivers them in order. State-stream samples that arrive meanwhile are
    // dropped, as they would be stale.
    void SetMessageQueuePaused(bool paused);

    // --- rooms ---
    void SetAutomaticallySyncScene(bool on);
    bool JoinRandomRoom();
    bool CreateRoom(const std::string& name, const RoomOptions& options);
    bool JoinRoom(const std::string& name);
    // After a dropped connection (not a Disconnect() or LeaveRoom()), connect again and call this
    // to take the old place back (number, objects, views) while the room's player time to live
    // runs. The room's state arrives as on a first join. False when there is no place to return to.
    bool RejoinRoom();
    bool LeaveRoom();
    // Closes the room to joining (random and named joins refuse it; its members stay) or opens it
    // again. Any member may close it; only the master may open it. CurrentRoomOptions().open
    // follows once the server has changed the room. False when not in a room.
    bool SetRoomOpen(bool open);
    bool InRoom() const;
    const std::string& RoomName() const;
    const RoomOptions& CurrentRoomOptions() const;
    const std::vector<Player>& Players() const;
    const Player* FindPlayer(PlayerId id) const;
    PlayerId LocalPlayer() const;
    PlayerId MasterClient() const;
    bool IsMasterClient() const;
    // Loads a level: here at once (OnLevelLoadRequested) and, when this is the master client, on
    // every member and later joiner with automatic scene sync on.
    void LoadLevel(const std::string& name);
    const std::string& CurrentLevel() const;

    // --- networked objects ---
    // Creates an object owned by this client on every member (and later joiners). The local
    // OnObjectCreated runs before this returns. Returns its first view id, or kNoView.
    ViewId Instantiate(const std::string& templateName, Vec3 position, Quat rotation, const Values& data = {},
                       const InstantiateOptions& options = {});
    // The same for an object owned by the room (controlled by the master client); master only.
    ViewId InstantiateRoomObject(const std::string& templateName, Vec3 position, Quat rotation,
                                 const Values& data = {}, const InstantiateOptions& options = {});
    // Removes the object of this view everywhere, with its buffered calls. The local
    // OnObjectDestroyed runs before this returns. False when this client may not.
    bool Destroy(ViewId view);
    const ObjectInfo* FindObject(ViewId view) const;

    // --- views and ownership ---
    PlayerId Owner(ViewId view) const;  // kRoomOwner for room-owned, kNoPlayer when unknown
    bool IsMine(ViewId view) const;     // owned here, or room-owned and this is the master
    void RequestOwnership(ViewId view); // the answer arrives as OnOwnershipTransferred
    void TransferOwnership(ViewId view, PlayerId newOwner);

    // --- remote calls ---
    // With RpcTarget::All this client's OnRpc runs at once, before the call is sent.
    bool Rpc(ViewId view, const std::string& name, RpcTarget target, bool buffered, const Values& args);

    // --- state streams ---
    using StreamWriteFn = std::function<void(StreamWriter&)>;
    // Registers the writer of a view; while this client controls the view it is called at the
    // send rate and its payload (if not empty) is streamed to the others.
    void ObserveView(ViewId view, StreamWriteFn writer);
    void StopObserving(ViewId view);
    // Writes the streams now when they are due, and sends what there is at once.
    void FlushStreams();

    // --- shared clock and room properties ---
    // Seconds on the server's clock, monotonic, synchronised by pings (0 before connecting).
    double Time() const;
    bool ClockSynchronised() const;
    void SetRoomProperty(const std::string& key, const std::string& value);
    std::optional<std::string> RoomProperty(const std::string& key) const;
    // Who set the property's current value: the member, this client itself, or kNoPlayer when the
    // value was already in the room when this client joined (or the property is unset).
    PlayerId RoomPropertySetter(const std::string& key) const;

    // --- hosted matches ---
    // True in a room whose match a host on the server runs (its master for good).
    bool RoomHosted() const;
    // True when this client is its room's host.
    bool IsHost() const;
    // A match host of the relay's node: once connected (OnConnected), proves the node's secret
    // with `proof` (HostProof(secret, UserId())). False when not connected.
    bool SendHostHello(std::span<const std::uint8_t> proof);
    // A proven host takes the hosted room `name`; OnJoinedRoom or OnJoinFailed follows.
    bool HostRoom(const std::string& name);
    // A player in a hosted room: steers its fighter `view` (unreliable; see msg::Steer).
    bool Steer(ViewId view, std::uint32_t tick, std::span<const std::uint8_t> inputs, bool boost);
    // A player tells the relay (for its room's host) the nickname and look it plays with; kept
    // across rooms until changed.
    bool SendProfile(const std::string& nickname, const std::string& look);
    // The leader of a friends' room starts its match (see msg::StartMatch); false outside a
    // hosted room. The relay answers by setting the room property kStartMatchProperty.
    bool StartMatch();
    // Seconds since anything last arrived from the relay (0 before connecting).
    double SecondsSinceReceive() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace netservice
