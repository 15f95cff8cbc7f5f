// The networking service's client: ENet connection and handshake, the local copy of the room
// (players, objects, views, properties), outgoing requests, incoming dispatch, state-stream
// writing and the shared clock.
#include "netservice/client/client.h"

#include "netservice/enet/hosts.h"
#include "netservice/wire/log_internal.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <limits>
#include <map>
#include <unordered_map>

namespace netservice {

namespace {
double LocalSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The client accepts somewhat more than the server's defaults allow, so a server configured
// with higher limits still reaches it; every length is bounded all the same.
WireLimits ClientLimits() {
    WireLimits l;
    l.maxNameBytes = 256;
    l.maxStringBytes = 4096;
    l.maxValues = 64;
    l.maxArrayItems = 1024;
    l.maxViewsPerObject = 64;
    l.maxPlayers = 1024;
    l.maxPayloadBytes = 16384;
    return l;
}

Listener& NullListener() {
    static Listener l;
    return l;
}

struct ClockSample {
    double rtt, offset;
};
} // namespace

struct Client::Impl {
    Listener* listener = &NullListener();
    ClientSettings cfg;
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    ConnectionState state = ConnectionState::Disconnected;
    bool welcomed = false;
    double connectStarted = 0;
    bool pendingBadAddress = false;
    std::string userId;
    Decoder decoder{ClientLimits()};
    Message scratch;
    std::vector<std::uint8_t> buf;

    bool paused = false;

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
    std::deque<std::pair<std::uint8_t, std::vector<std::uint8_t>>> queue;

    // room
    bool autoSync = false;
    bool inRoom = false;
    bool leaving = false;                // room messages are ignored until the server confirms the leave
    std::string rejoinRoom, rejoinToken; // the place a dropped connection may take back
    std::string roomName;
    RoomOptions options;
    std::vector<Player> players;
    PlayerId me = kNoPlayer;
    PlayerId master = kNoPlayer;
    std::string level;
    std::unordered_map<ViewId, ObjectInfo> objects; // by first view id
    struct ViewState {
        PlayerId owner;
        ViewId object;
        OwnershipOption option;
    };
    std::unordered_map<ViewId, ViewState> views;
    std::map<std::string, std::string> props;
    ViewId nextRoomView = 1;
    ViewId nextOwnSuffix = 1;

    // streams
    std::map<ViewId, StreamWriteFn> observed;
    double sendRate = 20;
    double nextSend = 0;
    StreamWriter writer;

    // clock
    bool synced = false;
    double offset = 0;
    std::deque<ClockSample> samples;
    double nextPing = 0;
    int burstPings = 0;
    mutable double lastTime = 0;

    // --- helpers ---
    void SendMsg(const Message& m, std::uint8_t channel = kChannelReliable, bool reliable = true) {
        if (welcomed)
            SendNow(m, channel, reliable);
    }
    void SendNow(const Message& m, std::uint8_t channel = kChannelReliable, bool reliable = true) {
        if (!peer)
            return;
        buf.clear();
        Encode(m, buf);
        ENetPacket* p = enet_packet_create(buf.data(), buf.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (enet_peer_send(peer, channel, p) != 0)
            enet_packet_destroy(p);
    }

    void ResetRoom() {
        inRoom = false;
        roomName.clear();
        options = {};
        players.clear();
        me = master = kNoPlayer;
        level.clear();
        objects.clear();
        views.clear();
        props.clear();
        observed.clear();
        nextRoomView = nextOwnSuffix = 1;
    }

    // Opens a fresh ENet connection to host:port. False when it cannot even start.
    bool OpenConnection(const std::string& hostName, std::uint16_t port) {
        ENetAddress addr{};
        if (enet_address_set_host(&addr, hostName.c_str()) != 0)
            return false;
        addr.port = port;
        host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
        if (!host)
            return false;
        HostLimits lim;
        lim.maxPacketBytes = 65536;
        lim.maxWaitingDataBytes = 1 << 20;
        ApplyHostLimits(host, lim);
        peer = enet_host_connect(host, &addr, kChannelCount, kProtocolVersion);
        if (!peer) {
            enet_host_destroy(host);
            host = nullptr;
            return false;
        }
        auto timeout = static_cast<enet_uint32>(std::max(100, cfg.peerTimeoutMs));
        enet_peer_timeout(peer, 0, timeout, timeout);
        connectStarted = LocalSeconds();
        return true;
    }

    // Leaves the current node quietly and connects to the redirect's node. False when that fails.
    bool StartHandoff() {
        handoff.due = false;
        if (peer) {
            enet_peer_disconnect_now(peer, static_cast<std::uint32_t>(DisconnectCause::ClientQuit));
            enet_host_flush(host);
        }
        if (host)
            enet_host_destroy(host);
        host = nullptr;
        peer = nullptr;
        welcomed = false;
        queue.clear();
        // Another node keeps another clock: synchronise afresh.
        samples.clear();
        synced = false;
        lastTime = 0;
        handoff.active = OpenConnection(handoff.host, handoff.port);
        return handoff.active;
    }

    void Teardown() {
        handoff = {};
        if (host)
            enet_host_destroy(host);
        host = nullptr;
        peer = nullptr;
        state = ConnectionState::Disconnected;
        welcomed = false;
        leaving = false;
        queue.clear();
        samples.clear();
        synced = false;
        ResetRoom();
    }

    // This client controls the view (streams and destroys it): it owns it, or the room does and
    // this is the master. A takeover view is no exception: it is taken by a request first.
    bool Controls(const ViewState& v) const {
        return v.owner == me || (v.owner == kRoomOwner && master == me && me != kNoPlayer);
    }

    void AddObject(const ObjectInfo& o) {
        for (std::size_t i = 0; i < o.viewIds.size(); ++i)
            views[o.viewIds[i]] = ViewState{o.owners[i], o.viewIds[0], o.ownership};
        objects[o.viewIds[0]] = o;
    }

    // Removes the object with this key; returns it (empty template when there was none).
    std::optional<ObjectInfo> RemoveObject(ViewId key) {
        auto it = objects.find(key);
        if (it == objects.end())
            return std::nullopt;
        ObjectInfo o = std::move(it->second);
        objects.erase(it);
        for (ViewId v : o.viewIds) {
            views.erase(v);
            observed.erase(v);
        }
        return o;
    }

    ViewId AllocateViewId(bool room, const std::vector<ViewId>& taken) {
        ViewId& next = room ? nextRoomView : nextOwnSuffix;
        ViewId base = room ? 0 : me * kViewIdBlock;
        for (int tries = 0; tries < kViewIdBlock - 1; ++tries) {
            ViewId id = base + next;
            next = next % (kViewIdBlock - 1) + 1;
            if (!views.count(id) && std::find(taken.begin(), taken.end(), id) == taken.end())
                return id;
        }
        return kNoView;
    }

    // --- clock ---
    void OnPong(const msg::Pong& p) {
        double now = LocalSeconds();
        double rtt = now - p.clientTime;
        if (!(rtt >= 0 && rtt < 10))
            return;
        samples.push_back({rtt, p.serverTime + rtt / 2 - now});
        if (samples.size() > 16)
            samples.pop_front();
        // The sample with the shortest round trip has the smallest error.
        auto best =
            std::min_element(samples.begin(), samples.end(),
                             [](const ClockSample& a, const ClockSample& b) { return a.rtt < b.rtt; });
        offset = best->offset;
        synced = true;
    }

    void PingIfDue(double now) {
        if (!welcomed || now < nextPing)
            return;
        SendMsg(msg::Ping{now}, kChannelClock, false);
        if (burstPings > 0) {
            --burstPings;
            nextPing = now + 0.05;
        } else {
            nextPing = now + std::max(0.05, cfg.clockSyncInterval);
        }
    }

    double Time() const {
        if (!welcomed)
            return 0;
        double t = std::max(lastTime, LocalSeconds() + offset);
        lastTime = t;
        return t;
    }

    // --- streams ---
    void WriteStreams(double now) {
        if (!inRoom || leaving || observed.empty() || sendRate <= 0)
            return;
        double interval = 1.0 / sendRate;
        if (now < nextSend)
            return;
        nextSend = now - nextSend > interval ? now + interval : nextSend + interval;
        double t = Time();
        for (auto& [view, fn] : observed) {
            auto v = views.find(view);
            if (v == views.end() || !Controls(v->second) || !fn)
                continue;
            writer.Clear();
            fn(writer);
            if (writer.Empty())
                continue;
            SendMsg(msg::Stream{view, t, writer.Bytes()}, kChannelStream, false);
        }
    }

    ViewId Create(bool room, const std::string& templ, Vec3 pos, Quat rot, const Values& data,
                  const InstantiateOptions& opt);

    // --- incoming ---
    void Dispatch(std::uint8_t channel, std::span<const std::uint8_t> bytes);
    void HandleRoomMessage(const Message& m);
};

void Client::Impl::Dispatch(std::uint8_t channel, std::span<const std::uint8_t> bytes) {
    (void)channel;
    DecodeStatus st = decoder.Decode(bytes, scratch);
    if (st != DecodeStatus::Ok) {
        detail::Log(LogLevel::Warn, "netservice: dropped a server message: ", ToString(st));
        return;
    }
    if (auto* w = std::get_if<msg::Welcome>(&scratch)) {
        if (welcomed)
            return;
        welcomed = true;
        state = ConnectionState::Connected;
        userId = w->userId;
        // A first guess until the pings answer.
        offset = w->serverTime - LocalSeconds();
        burstPings = 5;
        nextPing = 0;
        if (handoff.active) {
            handoff.active = false;
            SendNow(msg::JoinTicket{handoff.ticket});
            return;
        }
        listener->OnConnected();
        return;
    }
    if (auto* p = std::get_if<msg::Pong>(&scratch))
        return OnPong(*p);
    if (!welcomed)
        return;
    HandleRoomMessage(scratch);
}

void Client::Impl::HandleRoomMessage(const Message& m) {
    Listener& L = *listener;
    if (std::holds_alternative<msg::Left>(m)) {
        if (leaving) {
            leaving = false;
            L.OnLeftRoom();
        }
        return;
    }
    if (leaving)
        return; // still the old room's traffic
    if (auto* f = std::get_if<msg::JoinFailed>(&m))
        return L.OnJoinFailed(f->kind, f->error);
    if (auto* r = std::get_if<msg::Redirect>(&m)) {
        if (inRoom || handoff.due || r->ticket.empty())
            return;
        handoff.due = true;
        handoff.kind = r->kind;
        handoff.host = r->host;
        handoff.port = r->port;
        handoff.ticket.assign(r->ticket.begin(), r->ticket.end());
        return;
    }
    if (auto* j = std::get_if<msg::Joined>(&m)) {
        ResetRoom();
        inRoom = true;
        roomName = j->roomName;
        options = j->options;
        players = j->players;
        me = j->localPlayer;
        master = j->master;
        rejoinRoom = j->roomName;
        rejoinToken = j->rejoinToken;
        return L.OnJoinedRoom();
    }
    if (!inRoom)
        return;
    if (auto* e = std::get_if<msg::PlayerEntered>(&m)) {
        auto it = std::find_if(players.begin(), players.end(),
                               [&](const Player& p) { return p.id == e->player.id; });
        if (it != players.end())
            *it = e->player; // a dropped player who came back
        else
            players.push_back(e->player);
        return L.OnPlayerEntered(e->player);
    }
    if (auto* l = std::get_if<msg::PlayerLeft>(&m)) {
        auto it =
            std::find_if(players.begin(), players.end(), [&](const Player& p) { return p.id == l->player; });
        if (it == players.end())
            return;
        if (l->inactive) {
            it->inactive = true;
            return L.OnPlayerInactive(*it);
        }
        Player gone = *it;
        players.erase(it);
        return L.OnPlayerLeft(gone);
    }
    if (auto* mc = std::get_if<msg::MasterChanged>(&m)) {
        master = mc->master;
        return L.OnMasterClientSwitched(master);
    }
    if (auto* lv = std::get_if<msg::LevelLoaded>(&m)) {
        level = lv->name;
        if (autoSync)
            L.OnLevelLoadRequested(level);
        return;
    }
    if (auto* c = std::get_if<msg::Created>(&m)) {
        for (ViewId v : c->object.viewIds)
            if (views.count(v))
                return; // a duplicate id: keep the object we know
        AddObject(c->object);
        return L.OnObjectCreated(c->object);
    }
    if (auto* d = std::get_if<msg::Destroyed>(&m)) {
        if (auto o = RemoveObject(d->viewId))
            L.OnObjectDestroyed(*o);
        return;
    }
    if (auto* r = std::get_if<msg::RpcEvent>(&m)) {
        if (views.count(r->viewId))
            L.OnRpc(r->viewId, r->name, r->args, r->sender);
        return;
    }
    if (auto* s = std::get_if<msg::Stream>(&m)) {
        auto v = views.find(s->viewId);
        if (v == views.end() || v->second.owner == me)
            return;
        StreamReader reader(s->payload);
        return L.OnStreamSample(s->viewId, s->sendTime, reader);
    }
    if (auto* q = std::get_if<msg::OwnershipRequest>(&m)) {
        if (views.count(q->viewId))
            L.OnOwnershipRequest(q->viewId, q->requester);
        return;
    }
    if (auto* t = std::get_if<msg::OwnershipTransferred>(&m)) {
        auto v = views.find(t->viewId);
        if (v == views.end())
            return;
        v->second.owner = t->newOwner;
        auto o = objects.find(v->second.object);
        if (o != objects.end())
            for (std::size_t i = 0; i < o->second.viewIds.size(); ++i)
                if (o->second.viewIds[i] == t->viewId)
                    o->second.owners[i] = t->newOwner;
        return L.OnOwnershipTransferred(t->viewId, t->newOwner, t->oldOwner);
    }
    if (auto* o = std::get_if<msg::SetRoomOpen>(&m)) {
        options.open = o->open;
        return;
    }
    if (auto* pc = std::get_if<msg::PropertyChanged>(&m)) {
        props[pc->key] = pc->value;
        return L.OnRoomPropertyChanged(pc->key, pc->value);
    }
}

// ---------------------------------------------------------------------------------------------
// Connection
// ---------------------------------------------------------------------------------------------

Client::Client() : impl_(std::make_unique<Impl>()) {}

Client::~Client() {
    if (impl_->peer && impl_->state != ConnectionState::Disconnected) {
        enet_peer_disconnect_now(impl_->peer, static_cast<std::uint32_t>(DisconnectCause::ClientQuit));
        enet_host_flush(impl_->host);
    }
    impl_->Teardown();
}

void Client::SetListener(Listener* l) {
    impl_->listener = l ? l : &NullListener();
}

bool Client::Connect(const ClientSettings& settings) {
    Impl& I = *impl_;
    if (I.host || I.pendingBadAddress || !EnsureEnet())
        return false;
    I.cfg = settings;
    I.sendRate = settings.sendRate;
    ENetAddress probe{};
    if (enet_address_set_host(&probe, settings.host.c_str()) != 0) {
        I.pendingBadAddress = true; // reported from Service(), like every other outcome
        return true;
    }
    if (!I.OpenConnection(settings.host, settings.port)) {
        I.Teardown();
        return false;
    }
    I.state = ConnectionState::Connecting;
    return true;
}

void Client::Disconnect() {
    Impl& I = *impl_;
    if (!I.peer)
        return;
    if (I.state == ConnectionState::Connecting || I.handoff.active) {
        bool wasConnected = I.handoff.active;
        enet_peer_disconnect_now(I.peer, static_cast<std::uint32_t>(DisconnectCause::ClientQuit));
        enet_host_flush(I.host);
        I.Teardown();
        if (wasConnected) // mid-redirect the game believes itself connected
            I.listener->OnDisconnected(DisconnectCause::ClientQuit);
        return;
    }
    I.rejoinToken.clear(); // a goodbye gives the place up
    if (I.state == ConnectionState::Connected) {
        enet_peer_disconnect(I.peer, static_cast<std::uint32_t>(DisconnectCause::ClientQuit));
        I.state = ConnectionState::Disconnecting;
    }
}

ConnectionState Client::State() const {
    return impl_->state;
}
const std::string& Client::UserId() const {
    return impl_->userId;
}

void Client::SetMessageQueuePaused(bool paused) {
    impl_->paused = paused;
}

void Client::Service() {
    Impl& I = *impl_;
    if (I.pendingBadAddress) {
        I.pendingBadAddress = false;
        I.listener->OnConnectFailed(DisconnectCause::BadAddress);
        return;
    }
    if (!I.host)
        return;
    // Messages held back while paused go first, in order.
    while (!I.paused && !I.queue.empty() && I.host) {
        auto [channel, bytes] = std::move(I.queue.front());
        I.queue.pop_front();
        I.Dispatch(channel, bytes);
    }
    bool ended = false;
    DisconnectCause cause = DisconnectCause::None;
    ENetEvent ev;
    // One service call sends what is due and reads the socket dry; the events it queued beyond
    // the first are then drained without touching the socket again.
    for (int got = enet_host_service(I.host, &ev, 0); I.host && !ended && got > 0;
         got = I.host ? enet_host_check_events(I.host, &ev) : 0) {
        switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT:
            I.SendNow(msg::Hello{I.cfg.gameVersion});
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            ended = true;
            cause = static_cast<DisconnectCause>(ev.data);
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            std::span<const std::uint8_t> bytes(ev.packet->data, ev.packet->dataLength);
            MsgType type{};
            bool known = Decoder::PeekType(bytes, type) == DecodeStatus::Ok;
            if (I.paused && known && type == MsgType::Stream) {
                // State samples are stale by the time the queue resumes: drop them rather than
                // let the queue grow while a level loads.
            } else if (I.paused && !(known && type == MsgType::Pong))
                I.queue.emplace_back(ev.channelID, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
            else
                I.Dispatch(ev.channelID, bytes);
            enet_packet_destroy(ev.packet);
            break;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }
    double now = LocalSeconds();
    if (!ended && (I.state == ConnectionState::Connecting || I.handoff.active) &&
        now - I.connectStarted > std::max(100, I.cfg.connectTimeoutMs) / 1000.0) {
        enet_peer_reset(I.peer);
        ended = true;
        cause = DisconnectCause::Unreachable;
    }
    if (ended) {
        bool wasWelcomed = I.welcomed || I.handoff.active; // the game was told it is connected
        I.Teardown();
        if (!wasWelcomed)
            I.listener->OnConnectFailed(cause == DisconnectCause::None ? DisconnectCause::Unreachable
                                                                       : cause);
        else
            I.listener->OnDisconnected(cause);
        return;
    }
    if (I.handoff.due && !I.StartHandoff()) {
        I.Teardown();
        I.listener->OnDisconnected(DisconnectCause::Unreachable);
        return;
    }
    I.PingIfDue(now);
    I.WriteStreams(now);
    if (I.host)
        enet_host_flush(I.host);
}

// ---------------------------------------------------------------------------------------------
// Rooms
// ---------------------------------------------------------------------------------------------

void Client::SetAutomaticallySyncScene(bool on) {
    impl_->autoSync = on;
}

bool Client::JoinRandomRoom() {
    if (!IsConnected())
        return false;
    impl_->SendMsg(msg::JoinRandom{});
    return true;
}

bool Client::CreateRoom(const std::string& name, const RoomOptions& options) {
    if (!IsConnected())
        return false;
    impl_->SendMsg(msg::CreateRoom{name, options});
    return true;
}

bool Client::JoinRoom(const std::string& name) {
    if (!IsConnected())
        return false;
    impl_->SendMsg(msg::JoinRoom{name});
    return true;
}

bool Client::RejoinRoom() {
    Impl& I = *impl_;
    if (!IsConnected() || I.inRoom || I.rejoinToken.empty())
        return false;
    I.SendMsg(msg::RejoinRoom{I.rejoinRoom, I.rejoinToken});
    return true;
}

bool Client::LeaveRoom() {
    Impl& I = *impl_;
    I.rejoinToken.clear();
    if (!I.inRoom)
        return false;
    I.SendMsg(msg::LeaveRoom{});
    I.ResetRoom();
    I.leaving = true;
    return true;
}

bool Client::SetRoomOpen(bool open) {
    Impl& I = *impl_;
    if (!I.inRoom)
        return false;
    I.SendMsg(msg::SetRoomOpen{open});
    return true;
}

bool Client::InRoom() const {
    return impl_->inRoom;
}
const std::string& Client::RoomName() const {
    return impl_->roomName;
}
const RoomOptions& Client::CurrentRoomOptions() const {
    return impl_->options;
}
const std::vector<Player>& Client::Players() const {
    return impl_->players;
}
const Player* Client::FindPlayer(PlayerId id) const {
    for (const auto& p : impl_->players)
        if (p.id == id)
            return &p;
    return nullptr;
}
PlayerId Client::LocalPlayer() const {
    return impl_->me;
}
PlayerId Client::MasterClient() const {
    return impl_->master;
}
bool Client::IsMasterClient() const {
    return impl_->inRoom && impl_->master == impl_->me;
}

void Client::LoadLevel(const std::string& name) {
    Impl& I = *impl_;
    I.level = name;
    if (IsMasterClient())
        I.SendMsg(msg::LoadLevel{name});
    I.listener->OnLevelLoadRequested(name);
}

const std::string& Client::CurrentLevel() const {
    return impl_->level;
}

// ---------------------------------------------------------------------------------------------
// Objects, views, calls, streams
// ---------------------------------------------------------------------------------------------

ViewId Client::Impl::Create(bool room, const std::string& templ, Vec3 pos, Quat rot, const Values& data,
                            const InstantiateOptions& opt) {
    Impl& I = *this;
    if (!I.inRoom || opt.viewCount < 1 || opt.viewCount > 8 || (room && I.master != I.me))
        return kNoView;
    msg::Instantiate m;
    m.templateName = templ;
    m.position = pos;
    m.rotation = rot;
    m.group = opt.group;
    m.ownership = opt.ownership;
    m.roomObject = room;
    m.data = data;
    for (int i = 0; i < opt.viewCount; ++i) {
        ViewId id = I.AllocateViewId(room, m.viewIds);
        if (id == kNoView)
            return kNoView;
        m.viewIds.push_back(id);
    }
    ObjectInfo o;
    o.templateName = templ;
    o.position = pos;
    o.rotation = rot;
    o.group = opt.group;
    o.viewIds = m.viewIds;
    o.creator = room ? kRoomOwner : I.me;
    o.owners.assign(m.viewIds.size(), o.creator);
    o.ownership = opt.ownership;
    o.data = data;
    I.SendMsg(m);
    I.AddObject(o);
    I.listener->OnObjectCreated(o);
    return o.viewIds[0];
}

ViewId Client::Instantiate(const std::string& templateName, Vec3 position, Quat rotation, const Values& data,
                           const InstantiateOptions& options) {
    return impl_->Create(false, templateName, position, rotation, data, options);
}

ViewId Client::InstantiateRoomObject(const std::string& templateName, Vec3 position, Quat rotation,
                                     const Values& data, const InstantiateOptions& options) {
    return impl_->Create(true, templateName, position, rotation, data, options);
}

bool Client::Destroy(ViewId view) {
    Impl& I = *impl_;
    auto v = I.views.find(view);
    if (!I.inRoom || v == I.views.end() || !I.Controls(v->second))
        return false;
    I.SendMsg(msg::Destroy{view});
    if (auto o = I.RemoveObject(v->second.object))
        I.listener->OnObjectDestroyed(*o);
    return true;
}

const ObjectInfo* Client::FindObject(ViewId view) const {
    auto v = impl_->views.find(view);
    if (v == impl_->views.end())
        return nullptr;
    auto o = impl_->objects.find(v->second.object);
    return o == impl_->objects.end() ? nullptr : &o->second;
}

PlayerId Client::Owner(ViewId view) const {
    auto v = impl_->views.find(view);
    return v == impl_->views.end() ? kNoPlayer : v->second.owner;
}

bool Client::IsMine(ViewId view) const {
    const Impl& I = *impl_;
    auto v = I.views.find(view);
    if (!I.inRoom || v == I.views.end())
        return false;
    return I.Controls(v->second);
}

void Client::RequestOwnership(ViewId view) {
    if (impl_->inRoom && impl_->views.count(view) && !IsMine(view))
        impl_->SendMsg(msg::RequestOwnership{view});
}

void Client::TransferOwnership(ViewId view, PlayerId newOwner) {
    if (impl_->inRoom && impl_->views.count(view))
        impl_->SendMsg(msg::TransferOwnership{view, newOwner});
}

bool Client::Rpc(ViewId view, const std::string& name, RpcTarget target, bool buffered, const Values& args) {
    Impl& I = *impl_;
    if (!I.inRoom || !I.views.count(view))
        return false;
    if (target == RpcTarget::All)
        I.listener->OnRpc(view, name, args, I.me);
    I.SendMsg(msg::Rpc{view, name, target, buffered, args});
    return true;
}

void Client::ObserveView(ViewId view, StreamWriteFn writer) {
    impl_->observed[view] = std::move(writer);
}
void Client::StopObserving(ViewId view) {
    impl_->observed.erase(view);
}
void Client::SetSendRate(double perSecond) {
    impl_->sendRate = perSecond;
}
double Client::SendRate() const {
    return impl_->sendRate;
}

double Client::Time() const {
    return impl_->Time();
}
bool Client::ClockSynchronised() const {
    return impl_->synced;
}

void Client::SetRoomProperty(const std::string& key, const std::string& value) {
    Impl& I = *impl_;
    if (!I.inRoom)
        return;
    I.props[key] = value;
    I.SendMsg(msg::SetProperty{key, value});
}

std::optional<std::string> Client::RoomProperty(const std::string& key) const {
    auto it = impl_->props.find(key);
    if (it == impl_->props.end())
        return std::nullopt;
    return it->second;
}

} // namespace netservice
