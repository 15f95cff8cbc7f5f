// NetSession: the engine's one long-lived link to the relay. It owns the netservice::Client and
// services it once per frame at the input step (frame step 1), so every network callback runs on
// the main thread before the frame's creation hooks and ticks. It creates the networked objects of
// registered templates, binds their NetworkViews, routes remote calls, state streams and ownership
// events to them, follows the master client's level loads (holding messages back from the load
// request until the arena has run its first ticks), and raises events for the scene-level code
// (matchmaking, the multiplayer arena). It also starts the embedded relay when the game hosts one.
#pragma once

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/system.h"
#include "game/netview/relay_address.h"
#include "netservice/client/client.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Engine;
class Scene;
} // namespace engine

namespace netservice {
class MatchHostProvider;
class RelayServer;
} // namespace netservice

namespace game::net {

class NetworkView;

/// The nickname and look a player of a hosted room plays with, as it told the relay.
struct PlayerProfile {
    std::string nickname;
    std::string look;
};

/// Makes what hosts the matches of the embedded relay's rooms: given the relay's port and the
/// host secret it was started with. Native builds set one (see SetMatchHosting).
using MatchHostingFactory = std::function<std::unique_ptr<netservice::MatchHostProvider>(
    std::uint16_t relayPort, const std::string& hostSecret)>;

/// Why a message from a peer was dropped.
enum class Dropped : std::size_t {
    UnknownTemplate, ///< creation of a template that is not registered for networked creation
    UnknownCall,     ///< a call no component of the view handles
    NotOwner,        ///< an owner-only call from someone else
    BadArguments,    ///< missing or wrong-typed arguments
    BadValue,        ///< a number that is not finite or out of any real range
    Count
};

struct DropCounts {
    std::array<std::uint64_t, static_cast<std::size_t>(Dropped::Count)> byKind{};
    std::uint64_t total = 0;
    std::uint64_t Of(Dropped kind) const { return byKind[static_cast<std::size_t>(kind)]; }
};

class NetSession : public engine::EngineSystem, public netservice::Listener {
public:
    explicit NetSession(engine::Engine& engine);
    ~NetSession() override;

    /// The engine's session, added on first use.
    static NetSession& Of(engine::Engine& engine);
    /// The engine's session if there is one.
    static NetSession* Find(const engine::Engine& engine);

    netservice::Client& GetClient() { return m_Client; }
    engine::Engine& GetEngine() const { return m_Engine; }

    // --- where the relay is --------------------------------------------------------------------
    void SetRelay(RelayAddress address) { m_Relay = std::move(address); }
    const RelayAddress& Relay() const { return m_Relay; }
    /// Connects to the relay. With the embedded default, the relay is started in this process
    /// first when nobody else holds its loopback port. False when no connection attempt started.
    bool Connect(const std::string& gameVersion);
    void Disconnect();
    bool IsConnected() const { return m_Client.IsConnected(); }
    netservice::ConnectionState State() const { return m_Client.State(); }
    /// True when this process runs the relay.
    bool HostsRelay() const { return m_Embedded != nullptr; }
    /// Port of the relay this session connects to (the embedded one's real port when hosting).
    std::uint16_t RelayPort() const;
    /// With --host-lan: starts the embedded relay now, if nobody holds its port, and gives the
    /// address other devices of the LAN open in a browser to play ("http://HOST:PORT/"); empty
    /// when this copy does not serve the browser build to the LAN.
    std::string LanPageAddress();
    /// How the embedded relay hosts its rooms' matches; without it the embedded relay hosts none.
    void SetMatchHosting(MatchHostingFactory factory) { m_Hosting = std::move(factory); }
    /// State-stream writes per second of the connections made from now on.
    void SetSendRate(double perSecond) { m_SendRate = perSecond; }
    /// The streams are written at the end of each frame (late update), stamped with the time of the
    /// state they carry, instead of at its start (a room's host).
    void SetStreamsAtFrameEnd(bool on) { m_StreamsAtFrameEnd = on; }
    /// Seconds since anything last arrived from the relay.
    double SecondsSinceReceive() const { return m_Client.SecondsSinceReceive(); }

    // --- rooms ---------------------------------------------------------------------------------
    bool JoinRandomRoom() { return m_Client.JoinRandomRoom(); }
    bool CreateRoom(const std::string& name, const netservice::RoomOptions& options) {
        return m_Client.CreateRoom(name, options);
    }
    /// Leaves the room; the copies of its objects stay as they are until their scene goes.
    bool LeaveRoom();
    /// Closes the room to newcomers (any member may) or opens it again (the master only).
    bool SetRoomOpen(bool open) { return m_Client.SetRoomOpen(open); }
    bool InRoom() const { return m_Client.InRoom(); }
    const std::string& RoomName() const { return m_Client.RoomName(); }
    const std::vector<netservice::Player>& Players() const { return m_Client.Players(); }
    int PlayerCount() const { return static_cast<int>(m_Client.Players().size()); }
    netservice::PlayerId LocalPlayer() const { return m_Client.LocalPlayer(); }
    bool IsMasterClient() const { return m_Client.IsMasterClient(); }
    netservice::PlayerId MasterClient() const { return m_Client.MasterClient(); }
    /// Follow the master's level loads (and the room's level on joining).
    void SetAutomaticallySyncScene(bool on);
    /// Loads a level here and, from the master client, on every member.
    void LoadLevel(const std::string& name) { m_Client.LoadLevel(name); }
    /// True from a level-load request until the loaded level has run its first ticks.
    bool LevelLoading() const { return m_LoadingLevel.has_value(); }

    // --- hosted matches ------------------------------------------------------------------------
    /// The room's match is run by a host on the server: this client only steers its fighter.
    bool RoomHosted() const { return m_Client.InRoom() && m_Client.RoomHosted(); }
    /// This engine is its room's host.
    bool IsHost() const { return m_Client.InRoom() && m_Client.IsHost(); }
    /// A match host: proves the node's secret once connected, then takes the room `name`.
    void HostRoomOnConnect(std::string hostSecret, std::string roomName);
    /// A player: tells the relay (for the room's host) the nickname and look it plays with.
    void SendProfile(const std::string& nickname, const std::string& look) {
        m_Client.SendProfile(nickname, look);
    }
    /// The host: what a player told of itself, or null.
    const PlayerProfile* ProfileOf(netservice::PlayerId player) const;

    // --- networked objects ---------------------------------------------------------------------
    /// Allows networked creation of this engine template (peers may create only these).
    void RegisterTemplate(std::string templateName);
    bool IsTemplateRegistered(const std::string& templateName) const;
    /// Creates the object here and on every member, owned by this client. Null on failure.
    engine::SceneObject*
    Instantiate(const std::string& templateName, const engine::Vec3& position, const engine::Quat& rotation,
                const netservice::Values& data = {},
                netservice::OwnershipOption ownership = netservice::OwnershipOption::Fixed);
    /// The same for an object of the room (controlled by the master client); master only.
    engine::SceneObject*
    InstantiateRoomObject(const std::string& templateName, const engine::Vec3& position,
                          const engine::Quat& rotation, const netservice::Values& data = {},
                          netservice::OwnershipOption ownership = netservice::OwnershipOption::Takeover);
    /// Removes the networked object everywhere (or, outside a room, here). False when this
    /// client may not.
    bool Destroy(NetworkView& view);
    NetworkView* FindView(netservice::ViewId id) const;

    // --- shared clock and room properties ------------------------------------------------------
    double Time() const { return m_Client.Time(); }
    bool ClockSynchronised() const { return m_Client.ClockSynchronised(); }
    void SetRoomProperty(const std::string& key, const std::string& value) {
        m_Client.SetRoomProperty(key, value);
    }
    std::optional<std::string> RoomProperty(const std::string& key) const {
        return m_Client.RoomProperty(key);
    }
    /// The member who set the property's value, or kNoPlayer when it was already in the room when
    /// this client joined.
    netservice::PlayerId RoomPropertySetter(const std::string& key) const {
        return m_Client.RoomPropertySetter(key);
    }

    // --- peers are not trusted -----------------------------------------------------------------
    void CountDropped(Dropped kind);
    const DropCounts& Drops() const { return m_Drops; }

    // --- events for the scene level ------------------------------------------------------------
    engine::Event<> connected;
    engine::Event<netservice::DisconnectCause> connectFailed;
    engine::Event<netservice::DisconnectCause> disconnected;
    engine::Event<> joinedRoom;
    engine::Event<netservice::JoinKind, netservice::JoinError> joinFailed;
    engine::Event<> leftRoom;
    engine::Event<const netservice::Player&> playerEntered;
    engine::Event<const netservice::Player&> playerLeft;
    /// A member dropped: the room keeps its place (and objects) for the player time to live.
    engine::Event<const netservice::Player&> playerInactive;
    engine::Event<netservice::PlayerId> masterClientSwitched;
    engine::Event<const std::string&, const std::string&> roomPropertyChanged;
    /// A networked object was created here (local or remote), after its components' creation hooks.
    engine::Event<engine::SceneObject&> objectCreated;
    /// The host: a player's steering (see netservice::msg::Steer; `inputs` valid during the call).
    engine::Event<netservice::PlayerId, netservice::ViewId, std::uint32_t, std::span<const std::uint8_t>,
                  bool>
        playerSteer;
    /// The host: a player told its nickname and look (first or changed).
    engine::Event<netservice::PlayerId> playerProfile;
    /// The five outcomes of connecting and joining that a screen hears, added together and
    /// removed together.
    struct ConnectionHandlers {
        std::function<void()> connected;
        std::function<void(netservice::JoinKind, netservice::JoinError)> joinFailed;
        std::function<void(netservice::DisconnectCause)> connectFailed;
        std::function<void()> joinedRoom;
        std::function<void(netservice::DisconnectCause)> disconnected;
    };
    using ConnectionHandlerIds = std::array<int, 5>;
    ConnectionHandlerIds AddConnectionHandlers(ConnectionHandlers handlers);
    void RemoveConnectionHandlers(const ConnectionHandlerIds& ids);

    // --- used by NetworkView --------------------------------------------------------------------
    /// Hands the view under construction its id and owner (see NetworkView::OnCreate).
    bool ClaimPendingBinding(NetworkView& view);
    void Unregister(NetworkView& view);

    // --- engine hooks ---------------------------------------------------------------------------
    void OnInput(engine::Engine&) override;
    void OnLateUpdate(engine::Engine&, float) override;
    void OnShutdown(engine::Engine&) override;

    // --- netservice::Listener --------------------------------------------------------------------
    void OnConnected() override;
    void OnConnectFailed(netservice::DisconnectCause cause) override;
    void OnDisconnected(netservice::DisconnectCause cause) override;
    void OnJoinedRoom() override;
    void OnJoinFailed(netservice::JoinKind kind, netservice::JoinError error) override;
    void OnLeftRoom() override;
    void OnPlayerEntered(const netservice::Player& p) override;
    void OnPlayerLeft(const netservice::Player& p) override;
    void OnPlayerInactive(const netservice::Player& p) override;
    void OnMasterClientSwitched(netservice::PlayerId p) override;
    void OnLevelLoadRequested(const std::string& level) override;
    void OnObjectCreated(const netservice::ObjectInfo& info) override;
    void OnObjectDestroyed(const netservice::ObjectInfo& info) override;
    void OnRpc(netservice::ViewId view, const std::string& name, const netservice::Values& args,
               netservice::PlayerId sender) override;
    void OnStreamSample(netservice::ViewId view, double sendTime, netservice::StreamReader& payload) override;
    void OnOwnershipRequest(netservice::ViewId view, netservice::PlayerId requester) override;
    void OnOwnershipTransferred(netservice::ViewId view, netservice::PlayerId newOwner,
                                netservice::PlayerId oldOwner) override;
    void OnRoomPropertyChanged(const std::string& key, const std::string& value) override;
    void OnPlayerSteer(netservice::PlayerId player, netservice::ViewId view, std::uint32_t tick,
                       std::span<const std::uint8_t> inputs, bool boost) override;
    void OnPlayerProfile(netservice::PlayerId player, const std::string& nickname,
                         const std::string& look) override;

private:
    struct PendingBinding {
        const netservice::ObjectInfo* info = nullptr;
        std::size_t next = 0; // index of the next view id to hand out
    };
    engine::SceneObject* Build(const netservice::ObjectInfo& info);
    void ForgetRoomObjects();
    void RememberRoomRoles();
    bool StartEmbeddedRelay();

    engine::Engine& m_Engine;
    netservice::Client m_Client;
    RelayAddress m_Relay;
    std::unique_ptr<netservice::RelayServer> m_Embedded;
    MatchHostingFactory m_Hosting;
    std::unique_ptr<netservice::MatchHostProvider> m_EmbeddedHosts; // goes once the relay has stopped
    double m_SendRate = 20.0;
    bool m_StreamsAtFrameEnd = false;
    std::string m_HostSecret, m_HostRoom; // a host's: what it proves and takes once connected
    std::map<netservice::PlayerId, PlayerProfile> m_Profiles;
    std::string m_Version;
    std::set<std::string> m_Templates;
    std::unordered_map<netservice::ViewId, NetworkView*> m_Views;        // views unregister on destroy
    std::unordered_map<netservice::ViewId, engine::ObjectRef> m_Objects; // by the object's key view
    PendingBinding m_Pending;
    DropCounts m_Drops;
    bool m_AutoSync = false;
    std::optional<std::string> m_LoadingLevel; // level being loaded, messages held back
    int m_SceneLoadedHandler = 0;
    // This client's number and the master's in the current room, kept for after it is gone.
    netservice::PlayerId m_RoomLocal = netservice::kNoPlayer;
    netservice::PlayerId m_RoomMaster = netservice::kNoPlayer;
    int m_FramesSinceLevelLoaded = -1; // -1: the level has not been built yet
};

} // namespace game::net
