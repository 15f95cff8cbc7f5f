// NetSession: servicing the relay client, networked creation and destruction, routing to views,
// the level loads of the room and the embedded relay.
#include "game/netview/net_session.h"

#include "engine/core/engine.h"
#include "engine/core/lan_addresses.h"
#include "engine/core/log.h"
#include "game/netview/net_checks.h"
#include "game/netview/network_view.h"
#include "netservice/relay/server.h"
#include "netservice/wire/log.h"

#include <mutex>

namespace game::net {

using netservice::PlayerId;
using netservice::ViewId;

namespace {

/// The library's log lines go to the engine log (once per process: the hook is process-wide).
void RouteLibraryLog() {
    static std::once_flag once;
    // The callback captures nothing, so it stays valid after the session that installed it is
    // gone.
    std::call_once(once, [] {
        netservice::SetLogCallback([](netservice::LogLevel level, std::string_view line) {
            switch (level) {
            case netservice::LogLevel::Debug:
                return engine::LogDebug(line);
            case netservice::LogLevel::Info:
                return engine::LogInfo(line);
            case netservice::LogLevel::Warn:
                return engine::LogWarning(line);
            case netservice::LogLevel::Error:
                return engine::LogError(line);
            }
        });
    });
}

/// Connections the embedded relay serves: a few rooms of friends, not a public server.
constexpr int kEmbeddedMaxClients = 64;

} // namespace

NetSession::NetSession(engine::Engine& engine) : m_Engine(engine) {
    RouteLibraryLog();
    m_Client.SetListener(this);
    // Starts the count that OnLateUpdate uses to resume the message queue. Only the level the room
    // asked for starts it, so another scene loading meanwhile does not let the held messages
    // through early.
    m_SceneLoadedHandler = engine.Scenes().sceneLoaded.Add([this](engine::Scene& scene, engine::LoadMode) {
        if (m_LoadingLevel && scene.Name() == *m_LoadingLevel)
            m_FramesSinceLevelLoaded = 0;
    });
}

NetSession::~NetSession() {
    // Detached first, so that the client has no pointer to this session while its members are torn
    // down.
    m_Client.SetListener(nullptr);
    if (m_Embedded)
        m_Embedded->Stop();
    m_EmbeddedHosts.reset(); // after the relay, which calls it, has stopped
}

NetSession& NetSession::Of(engine::Engine& engine) {
    // Creates the session on first use. Code that must not bring one into being, such as a
    // component's OnDestroy, goes through Find and handles null.
    if (NetSession* session = engine.GetSystem<NetSession>())
        return *session;
    return engine.AddSystem<NetSession>(engine);
}

NetSession* NetSession::Find(const engine::Engine& engine) {
    return engine.GetSystem<NetSession>();
}

// ---------------------------------------------------------------------------------------------
// Connection and the embedded relay
// ---------------------------------------------------------------------------------------------

bool NetSession::StartEmbeddedRelay() {
    netservice::ServerSettings settings;
    settings.bindAddress = m_Relay.hostLan ? "0.0.0.0" : "127.0.0.1";
    settings.port = m_Relay.port;
    settings.maxClients = kEmbeddedMaxClients;
    // One socket without port sharing: binding fails when anyone else holds the port, which is
    // how a second copy of the game knows to join the first one's relay instead.
    settings.listenSockets = 1;
    settings.portMayBeTaken = true; // the normal case of a second copy on this machine
    // The rooms' matches run on hosts in this process, which prove this secret to the relay.
    std::unique_ptr<netservice::MatchHostProvider> hosts;
    if (m_Hosting) {
        // The provider and the relay must hold the same secret, so it is put in the settings
        // before any server is made from them. Each start makes a new one.
        settings.hostSecret = netservice::NewHostSecret();
        hosts = m_Hosting(settings.port, settings.hostSecret);
    }
    // Called again for each attempt, because a server that failed to start is replaced rather than
    // restarted; each new one needs the provider attached.
    const auto make = [&](const netservice::ServerSettings& s) {
        auto server = std::make_unique<netservice::RelayServer>(s);
        if (hosts)
            server->SetHostProvider(hosts.get());
        return server;
    };
    auto server = make(settings);
    bool started = false;
    if (!m_Relay.webRoot.empty()) {
        // The browser build's page and WebSockets on the TCP port of the same number.
        netservice::ServerSettings web = settings;
        web.webPort = settings.port;
        web.webRoot = m_Relay.webRoot;
        server = make(web);
        started = server->Start();
        if (!started) // the TCP port may be taken where the UDP one is free: go on without it
            server = make(settings);
    }
    // A server already started with the web page must not be started again, so this Start runs
    // only for the one without it. On failure m_Embedded stays null, and the local server is
    // destroyed before the provider it points to, being declared after it.
    if (!started && !server->Start())
        return false;
    server->RunOnThread();
    m_Embedded = std::move(server);
    m_EmbeddedHosts = std::move(hosts);
    engine::LogInfo("Relay started in this process on " + settings.bindAddress + ":" +
                    std::to_string(m_Embedded->Port()) +
                    (m_Embedded->WebPort() != 0
                         ? ", the browser page on TCP port " + std::to_string(m_Embedded->WebPort())
                         : std::string()));
    return true;
}

std::uint16_t NetSession::RelayPort() const {
    // The running relay's own port wins over the configured one, which then applies only to a
    // relay elsewhere.
    return m_Embedded ? m_Embedded->Port() : m_Relay.port;
}

std::string NetSession::LanPageAddress() {
    // Starts the relay if need be, because the page is served by it. The result is empty when LAN
    // hosting is off, the relay or its web port did not come up, or the machine has no LAN
    // address.
    if (!m_Relay.embeddedDefault || !m_Relay.hostLan)
        return {};
    if (!m_Embedded)
        StartEmbeddedRelay();
    const std::vector<std::string> addresses = engine::LanAddresses();
    if (!m_Embedded || m_Embedded->WebPort() == 0 || addresses.empty())
        return {};
    return "http://" + addresses.front() + ":" + std::to_string(m_Embedded->WebPort()) + "/";
}

NetSession::ConnectionHandlerIds NetSession::AddConnectionHandlers(ConnectionHandlers h) {
    // The order of these ids is the order RemoveConnectionHandlers reads them in; an event added
    // here needs the same index there.
    return {connected.Add(std::move(h.connected)), joinFailed.Add(std::move(h.joinFailed)),
            connectFailed.Add(std::move(h.connectFailed)), joinedRoom.Add(std::move(h.joinedRoom)),
            disconnected.Add(std::move(h.disconnected))};
}

void NetSession::RemoveConnectionHandlers(const ConnectionHandlerIds& ids) {
    connected.Remove(ids[0]);
    joinFailed.Remove(ids[1]);
    connectFailed.Remove(ids[2]);
    joinedRoom.Remove(ids[3]);
    disconnected.Remove(ids[4]);
}

bool NetSession::Connect(const std::string& gameVersion) {
    m_Version = gameVersion;
    if (m_Relay.embeddedDefault && !m_Embedded)
        StartEmbeddedRelay(); // false: the port is taken, most likely by another copy's relay
    netservice::ClientSettings settings;
    // With a relay in this process the configured host is ignored and the client connects over
    // loopback. If starting it failed, the configured host and port are used.
    settings.host = m_Embedded ? std::string("127.0.0.1") : m_Relay.host;
    settings.port = RelayPort();
    if (m_Relay.webSocket)
        settings.transport = netservice::TransportKind::WebSocket;
    settings.gameVersion = gameVersion;
    settings.connectTimeoutMs = m_Relay.connectTimeoutMs;
    settings.sendRate = m_SendRate;
    // The streams go out by one route only: within Service(), or through FlushStreams() in
    // OnLateUpdate, after the frame's updates.
    settings.streamsInService = !m_StreamsAtFrameEnd;
    return m_Client.Connect(settings);
}

void NetSession::Disconnect() {
    // The roles can be read only while the client is still in the room, and ForgetRoomObjects
    // hands them to the views it freezes.
    RememberRoomRoles();
    ForgetRoomObjects();
    m_Client.Disconnect();
}

bool NetSession::LeaveRoom() {
    RememberRoomRoles();
    // When the client refuses, the views stay bound, since the room goes on.
    if (!m_Client.LeaveRoom())
        return false;
    ForgetRoomObjects();
    return true;
}

void NetSession::SetAutomaticallySyncScene(bool on) {
    m_AutoSync = on;
    m_Client.SetAutomaticallySyncScene(on);
}

// ---------------------------------------------------------------------------------------------
// Frame hooks
// ---------------------------------------------------------------------------------------------

void NetSession::RememberRoomRoles() {
    // Outside a room the last values are kept on purpose: the leave and disconnect callbacks need
    // them after the client has forgotten the room.
    if (m_Client.InRoom()) {
        m_RoomLocal = m_Client.LocalPlayer();
        m_RoomMaster = m_Client.MasterClient();
    }
}

void NetSession::OnInput(engine::Engine&) {
    // Comes before Service(), which may deliver a disconnect; by then the client can no longer
    // tell the roles.
    RememberRoomRoles();
    m_Client.Service();
}

void NetSession::OnLateUpdate(engine::Engine&, float) {
    if (m_StreamsAtFrameEnd)
        m_Client.FlushStreams();
    // The loaded level has had one frame with its creation hooks and first ticks: the arena has
    // started, so the messages held back since the load request are delivered from the next frame.
    if (m_FramesSinceLevelLoaded >= 0 && ++m_FramesSinceLevelLoaded >= 1) {
        // A count of -1 means that no loaded level is waiting. The load handler sets 0 and the
        // condition above raises it to 1, so the first late update after the load resumes the
        // queue.
        m_FramesSinceLevelLoaded = -1;
        m_LoadingLevel.reset();
        m_Client.SetMessageQueuePaused(false);
    }
}

void NetSession::OnShutdown(engine::Engine& engine) {
    // The handler captures this session, so it must be gone before the session is.
    engine.Scenes().sceneLoaded.Remove(m_SceneLoadedHandler);
    m_Client.Disconnect();
    // No further frame will call Service(), so it runs once more here, after the disconnect and
    // while the embedded relay is still up.
    m_Client.Service();
    if (m_Embedded)
        m_Embedded->Stop();
}

// ---------------------------------------------------------------------------------------------
// Networked objects
// ---------------------------------------------------------------------------------------------

void NetSession::RegisterTemplate(std::string templateName) {
    m_Templates.insert(std::move(templateName));
}

bool NetSession::IsTemplateRegistered(const std::string& templateName) const {
    return m_Templates.count(templateName) != 0;
}

engine::SceneObject* NetSession::Instantiate(const std::string& templateName, const engine::Vec3& position,
                                             const engine::Quat& rotation, const netservice::Values& data,
                                             netservice::OwnershipOption ownership) {
    // Checked outside a room too, so a template that was not registered shows up in local play and
    // not first in a networked match.
    if (!IsTemplateRegistered(templateName)) {
        engine::LogError("NetSession: template \"" + templateName +
                         "\" is not registered for networked creation");
        return nullptr;
    }
    if (!InRoom())
        return m_Engine.Instantiate(templateName, position, rotation);
    netservice::InstantiateOptions options;
    options.ownership = ownership;
    const ViewId id = m_Client.Instantiate(templateName, ToNet(position), ToNet(rotation), data, options);
    // Finds the object only if OnObjectCreated has run Build for this id by the time the client
    // call returns. A failed creation leaves no entry and gives null.
    auto it = m_Objects.find(id);
    return it == m_Objects.end() ? nullptr : it->second.Get();
}

engine::SceneObject* NetSession::InstantiateRoomObject(const std::string& templateName,
                                                       const engine::Vec3& position,
                                                       const engine::Quat& rotation,
                                                       const netservice::Values& data,
                                                       netservice::OwnershipOption ownership) {
    // Unlike Instantiate, there is no local fallback: outside a room, or on a client that is not
    // the master, nothing is made.
    if (!IsTemplateRegistered(templateName) || !InRoom() || !IsMasterClient())
        return nullptr;
    netservice::InstantiateOptions options;
    options.ownership = ownership;
    const ViewId id =
        m_Client.InstantiateRoomObject(templateName, ToNet(position), ToNet(rotation), data, options);
    auto it = m_Objects.find(id);
    return it == m_Objects.end() ? nullptr : it->second.Get();
}

bool NetSession::Destroy(NetworkView& view) {
    // For a view of the room the client is asked, and the object itself goes in OnObjectDestroyed.
    // Destroying it here directly would leave it standing for the others.
    if (InRoom() && view.ViewID() != netservice::kNoView && m_Views.count(view.ViewID()))
        return m_Client.Destroy(view.ViewID());
    // A view with an id that this session does not have registered is refused; only an object
    // without an id, or one outside a room, is destroyed locally.
    if (view.ViewID() != netservice::kNoView && InRoom())
        return false;
    m_Engine.Destroy(view.Object());
    return true;
}

NetworkView* NetSession::FindView(ViewId id) const {
    auto it = m_Views.find(id);
    return it == m_Views.end() ? nullptr : it->second;
}

bool NetSession::ClaimPendingBinding(NetworkView& view) {
    // Null except while Build runs, so a view created at any other time gets no id.
    const netservice::ObjectInfo* info = m_Pending.info;
    if (!info || m_Pending.next >= info->viewIds.size())
        return false;
    // Ids are handed out in the order the views ask, so that order must be the same on every
    // client. With ids 7 and 8, the single owner 3 and creator 2, the first view gets 7 with owner
    // 3 and the second gets 8 with owner 2.
    const size_t i = m_Pending.next++;
    const PlayerId owner = i < info->owners.size() ? info->owners[i] : info->creator;
    view.Bind(*this, info->viewIds[i], owner, info->creator, info->data);
    m_Views[info->viewIds[i]] = &view;
    return true;
}

void NetSession::Unregister(NetworkView& view) {
    auto it = m_Views.find(view.ViewID());
    // The pointer is compared as well, so that a view going away late cannot remove another view
    // registered under the same id.
    if (it != m_Views.end() && it->second == &view)
        m_Views.erase(it);
}

engine::SceneObject* NetSession::Build(const netservice::ObjectInfo& info) {
    if (!IsTemplateRegistered(info.templateName) || !m_Engine.GetTemplates().Has(info.templateName)) {
        CountDropped(Dropped::UnknownTemplate);
        return nullptr;
    }
    engine::Vec3 position(0.0f);
    engine::Quat rotation = engine::IdentityQuat();
    // A bad position skips the rotation check and leaves both defaults; a bad rotation alone
    // leaves the position already converted and the identity rotation.
    if (!ToEngineChecked(info.position, position) || !ToEngineChecked(info.rotation, rotation))
        CountDropped(Dropped::BadValue); // kept, at the origin: the object itself is real
    // Set before Instantiate, because views active at creation claim their ids during that call.
    // It points at the caller's info, so it must be cleared before Build returns.
    m_Pending = PendingBinding{&info, 0};
    engine::SceneObject* object = m_Engine.Instantiate(info.templateName, position, rotation);
    // Views of objects whose view components were not active at creation bind here.
    if (object)
        for (NetworkView* view : object->GetComponentsInChildren<NetworkView>(true))
            if (view->ViewID() == netservice::kNoView)
                ClaimPendingBinding(*view);
    m_Pending = PendingBinding{};
    if (!object)
        return nullptr;
    // The first view id stands for the whole object here, in both creation methods and in
    // OnObjectDestroyed. OnObjectCreated has ruled out an empty list.
    m_Objects[info.viewIds[0]] = engine::ObjectRef(object);
    // The observer keeps the id and looks the view up for each write, so a view that has since
    // unregistered writes nothing instead of being reached through a stale pointer.
    for (ViewId id : info.viewIds)
        if (m_Views.count(id))
            m_Client.ObserveView(id, [this, id](netservice::StreamWriter& out) {
                if (NetworkView* view = FindView(id))
                    view->WriteStream(out);
            });
    // Raised last, when the views are bound and registered, so a listener can already use them.
    objectCreated.Raise(*object);
    return object;
}

void NetSession::ForgetRoomObjects() {
    // The copies stay until their scene goes; they keep who owned them, so remote copies never
    // start acting as this client's own.
    for (auto& [id, view] : m_Views)
        view->Freeze(m_RoomLocal, m_RoomMaster);
    // Must come before the maps are cleared, as the ids are read from them. A second run, as when
    // Disconnect is followed by OnDisconnected, finds the maps empty and changes nothing more.
    for (auto& [id, view] : m_Views)
        m_Client.StopObserving(id);
    m_Views.clear();
    m_Objects.clear();
    // The wait for a level ends with the room. Left in place, it would let this room's level
    // resume a queue that the next room has paused.
    if (m_LoadingLevel) {
        m_LoadingLevel.reset();
        m_FramesSinceLevelLoaded = -1;
    }
    m_Client.SetMessageQueuePaused(false);
}

void NetSession::CountDropped(Dropped kind) {
    ++m_Drops.byKind[static_cast<size_t>(kind)];
    ++m_Drops.total;
}

// ---------------------------------------------------------------------------------------------
// netservice::Listener
// ---------------------------------------------------------------------------------------------

void NetSession::HostRoomOnConnect(std::string hostSecret, std::string roomName) {
    // Only stored: OnConnected acts on it, so this has to be called before the connection comes
    // up. An empty room name means an ordinary player's client.
    m_HostSecret = std::move(hostSecret);
    m_HostRoom = std::move(roomName);
}

const PlayerProfile* NetSession::ProfileOf(PlayerId player) const {
    auto it = m_Profiles.find(player);
    return it == m_Profiles.end() ? nullptr : &it->second;
}

void NetSession::OnConnected() {
    if (!m_HostRoom.empty()) {
        // The relay gets a proof computed from the secret and this client's user id. It is sent
        // ahead of the request to host the room, and both go out before the listeners of connected
        // run.
        const std::vector<std::uint8_t> proof = netservice::HostProof(m_HostSecret, m_Client.UserId());
        m_Client.SendHostHello(proof);
        m_Client.HostRoom(m_HostRoom);
    }
    connected.Raise();
}

void NetSession::OnConnectFailed(netservice::DisconnectCause cause) {
    engine::LogWarning(std::string("NetSession: no connection to the relay: ") + netservice::ToString(cause));
    connectFailed.Raise(cause);
}

void NetSession::OnDisconnected(netservice::DisconnectCause cause) {
    engine::LogWarning(std::string("NetSession: disconnected from the relay: ") +
                       netservice::ToString(cause));
    // Done before the event, so listeners find no views or objects of the lost room.
    ForgetRoomObjects();
    disconnected.Raise(cause);
}

void NetSession::OnJoinedRoom() {
    // Noted at once, not at the next OnInput: a disconnect handled in the same Service() call
    // would otherwise freeze the views with the previous room's roles.
    RememberRoomRoles();
    joinedRoom.Raise();
}

void NetSession::OnJoinFailed(netservice::JoinKind kind, netservice::JoinError error) {
    joinFailed.Raise(kind, error);
}

void NetSession::OnLeftRoom() {
    // Repeats the cleanup LeaveRoom has done, and does it for a leave that did not start there.
    ForgetRoomObjects();
    leftRoom.Raise();
}

void NetSession::OnPlayerEntered(const netservice::Player& p) {
    playerEntered.Raise(p);
}

void NetSession::OnPlayerLeft(const netservice::Player& p) {
    playerLeft.Raise(p);
}

void NetSession::OnPlayerInactive(const netservice::Player& p) {
    playerInactive.Raise(p);
}

void NetSession::OnMasterClientSwitched(PlayerId p) {
    RememberRoomRoles();
    masterClientSwitched.Raise(p);
}

void NetSession::OnLevelLoadRequested(const std::string& level) {
    // Must return before the queue is paused: no scene would load, and so nothing would resume it.
    if (!m_Engine.Scenes().IsRegistered(level)) {
        engine::LogWarning("NetSession: the room asks for an unknown level \"" + level + "\"");
        return;
    }
    // Everything after the request waits until the level has started, so the arena's controller
    // runs before any object, call or property of the room reaches it.
    m_Client.SetMessageQueuePaused(true);
    // Set before Load, so that the scene handler recognises the level even if it is called during
    // that call. A second request that arrives during a wait starts the wait anew for its own
    // level.
    m_LoadingLevel = level;
    m_FramesSinceLevelLoaded = -1;
    m_Engine.Scenes().Load(level, engine::LoadMode::Replace);
}

void NetSession::OnObjectCreated(const netservice::ObjectInfo& info) {
    // Build files the object under its first view id and so needs at least one.
    if (info.viewIds.empty())
        return;
    Build(info);
}

void NetSession::OnObjectDestroyed(const netservice::ObjectInfo& info) {
    // The views are unhooked before the object is destroyed, so no stream or call reaches them in
    // between, and their own Unregister later finds nothing to remove.
    for (ViewId id : info.viewIds) {
        m_Client.StopObserving(id);
        m_Views.erase(id);
    }
    if (info.viewIds.empty())
        return;
    auto it = m_Objects.find(info.viewIds[0]);
    if (it == m_Objects.end())
        return;
    // Null when the object has already gone, for instance with its scene; the entry is erased
    // either way.
    if (engine::SceneObject* object = it->second.Get())
        m_Engine.Destroy(*object);
    m_Objects.erase(it);
}

void NetSession::OnRpc(ViewId id, const std::string& name, const netservice::Values& args, PlayerId sender) {
    NetworkView* view = FindView(id);
    if (!view) {
        // A call can arrive for a view that is no longer here; it is counted and dropped. A stream
        // sample in the same position is ignored without being counted.
        CountDropped(Dropped::UnknownCall);
        return;
    }
    // The second field tells the handler whether the call came from this client itself.
    view->Dispatch(name, args, RpcInfo{sender, sender == LocalPlayer()});
}

void NetSession::OnStreamSample(ViewId id, double sendTime, netservice::StreamReader& payload) {
    if (NetworkView* view = FindView(id))
        view->ReadStream(payload, sendTime);
}

namespace {
template <typename Fn> void ForEachOwnershipHandler(NetworkView& view, Fn fn) {
    engine::SceneObject& object = view.Object();
    // Goes by index and reads the count anew each time, so a handler that adds a component does
    // not upset the loop. The cast finds components that also implement OwnershipCallbacks, as
    // ViewOwnershipHandler does.
    for (size_t i = 0; i < object.ComponentCount(); ++i)
        if (auto* handler = dynamic_cast<OwnershipCallbacks*>(object.ComponentAt(i)))
            if (!object.ComponentAt(i)->IsDestroyed())
                fn(*handler);
}
} // namespace

void NetSession::OnOwnershipRequest(ViewId id, PlayerId requester) {
    if (NetworkView* view = FindView(id))
        ForEachOwnershipHandler(*view,
                                [&](OwnershipCallbacks& h) { h.OnOwnershipRequest(*view, requester); });
}

void NetSession::OnOwnershipTransferred(ViewId id, PlayerId newOwner, PlayerId oldOwner) {
    NetworkView* view = FindView(id);
    if (!view)
        return;
    // Set before the handlers run, so that they see the new owner on the view; the old one reaches
    // them only as an argument.
    view->SetOwner(newOwner);
    ForEachOwnershipHandler(
        *view, [&](OwnershipCallbacks& h) { h.OnOwnershipTransferred(*view, newOwner, oldOwner); });
}

void NetSession::OnRoomPropertyChanged(const std::string& key, const std::string& value) {
    roomPropertyChanged.Raise(key, value);
}

void NetSession::OnPlayerSteer(PlayerId player, ViewId view, std::uint32_t tick,
                               std::span<const std::uint8_t> inputs, bool boost) {
    // The span does not own its bytes, so a listener that keeps the steering must copy it.
    playerSteer.Raise(player, view, tick, inputs, boost);
}

void NetSession::OnPlayerProfile(PlayerId player, const std::string& nickname, const std::string& look) {
    // Stored before the event, which carries only the player's id: listeners read the details
    // through ProfileOf. A later profile replaces the earlier one.
    m_Profiles[player] = PlayerProfile{nickname, look};
    playerProfile.Raise(player);
}

} // namespace game::net
