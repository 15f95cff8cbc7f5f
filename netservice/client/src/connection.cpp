// The client's connection: connecting, the handshake, redirects to another node of the cluster,
// the service round (receiving, holding messages back while paused, dispatching) and clock pings.
#include "client_impl.h"

#include "websocket_transport.h"

#include "netservice/wire/log_internal.h"

#include <algorithm>
#include <type_traits>

namespace netservice {

namespace {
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

// Stands in when the game has set no listener, so the pointer is never null and callbacks need no
// check.
Listener& NullListener() {
    static Listener l;
    return l;
}

// What a server message needs before it applies.
enum class Needs {
    Nothing, // the handshake and the clock
    Welcome, // the end of a leave
    NoLeave, // join outcomes: not while the old room's traffic still comes in
    Room,    // the room's own traffic
};

// Resolved at compile time for each message type. Types not named here fall to Room, so a new
// message that must apply outside a room has to be listed, or Dispatch() will drop it there.
template <class T> constexpr Needs NeedsOf() {
    if constexpr (std::is_same_v<T, msg::Welcome> || std::is_same_v<T, msg::Pong>)
        return Needs::Nothing;
    else if constexpr (std::is_same_v<T, msg::Left>)
        return Needs::Welcome;
    else if constexpr (std::is_same_v<T, msg::JoinFailed> || std::is_same_v<T, msg::Redirect> ||
                       std::is_same_v<T, msg::Joined>)
        return Needs::NoLeave;
    else
        return Needs::Room;
}
} // namespace

using detail::ClientTransport;
using detail::LocalSeconds;

Client::Impl::Impl()
    : listener(&NullListener()), transport(detail::MakeEnetTransport()), decoder(ClientLimits()) {}

// The pointer is not owned: the listener must stay alive until it is replaced or the client is
// done calling it.
void Client::SetListener(Listener* l) {
    impl_->listener = l ? l : &NullListener();
}

// Before the Welcome, and between nodes during a redirect, messages are dropped silently rather
// than queued. The handshake itself goes through SendNow().
void Client::Impl::SendMsg(const Message& m, std::uint8_t channel, bool reliable) {
    if (welcomed)
        SendNow(m, channel, reliable);
}

void Client::Impl::SendNow(const Message& m, std::uint8_t channel, bool reliable) {
    // One buffer serves every send, so its bytes last only until the next one. The ENet transport
    // copies them into its packet.
    buf.clear();
    Encode(m, buf);
    transport->Send(channel, buf, reliable);
}

ClientTransport::Start Client::Impl::OpenConnection(const std::string& hostName, std::uint16_t port) {
    auto started = transport->Connect(hostName, port, cfg.peerTimeoutMs);
    connectStarted = LocalSeconds();
    nodePort = port;
    return started;
}

bool Client::Impl::StartHandoff() {
    handoff.due = false;
    transport->Close(DisconnectCause::ClientQuit);
    // Must be false before the new node answers: On(Welcome) ignores a Welcome while this is set,
    // and the ticket would never be sent. The state stays Connected meanwhile.
    welcomed = false;
    queue.clear();
    // Another node keeps another clock: synchronise afresh.
    clock.Reset(true);
    handoff.active = OpenConnection(handoff.host, handoff.port) == ClientTransport::Start::Started;
    return handoff.active;
}

void Client::Impl::Teardown() {
    handoff = {};
    transport->Close(DisconnectCause::None);
    state = ConnectionState::Disconnected;
    welcomed = false;
    leaving = false;
    queue.clear();
    clock.Reset(false);
    lastReceive = 0;
    ResetRoom();
}

void Client::Impl::Dispatch(std::span<const std::uint8_t> bytes) {
    // Every message decodes into the same scratch, so a handler must copy what it wants to keep.
    // One that fails to decode is logged and skipped; the connection goes on.
    DecodeStatus st = decoder.Decode(bytes, scratch);
    if (st != DecodeStatus::Ok) {
        detail::Log(LogLevel::Warn, "netservice: dropped a server message: ", ToString(st));
        return;
    }
    std::visit(
        [this](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            // Message types without an On() overload compile to nothing here and are ignored.
            if constexpr (requires { On(m); }) {
                constexpr Needs needs = NeedsOf<T>();
                // For example, welcomed with a leave pending: Left passes, while Joined and Stream
                // are turned away. Once Left has cleared the leave, Joined passes, but Stream
                // still needs inRoom.
                bool admitted = needs == Needs::Nothing || (welcomed && needs == Needs::Welcome) ||
                                (welcomed && !leaving && (needs == Needs::NoLeave || inRoom));
                if (admitted)
                    On(m);
            }
        },
        scratch);
}

void Client::Impl::On(const msg::Welcome& w) {
    if (welcomed)
        return;
    welcomed = true;
    state = ConnectionState::Connected;
    userId = w.userId;
    clock.Start(w.serverTime);
    if (handoff.active) {
        handoff.active = false; // the profile and the ticket went with the hello
        return;
    }
    if (hasProfile)
        SendNow(msg::Profile{nickname, look}); // before any join, so the room's host hears it
    listener->OnConnected();
}

void Client::Impl::On(const msg::Pong& p) {
    clock.OnPong(p);
}

// Only records the move. Switching nodes here would close the transport while Service() is still
// polling it. The fields are copied because r lives in scratch.
void Client::Impl::On(const msg::Redirect& r) {
    if (inRoom || handoff.due || r.ticket.empty())
        return;
    handoff.due = true;
    handoff.kind = r.kind;
    handoff.host = r.host;
    handoff.port = r.port;
    handoff.ticket.assign(r.ticket.begin(), r.ticket.end());
}

void Client::Impl::PingIfDue(double now) {
    if (welcomed && clock.PingDue(now, cfg.clockSyncInterval))
        SendMsg(msg::Ping{now}, kChannelClock, false);
}

void Client::Impl::Service() {
    if (pendingBadAddress) {
        pendingBadAddress = false;
        listener->OnConnectFailed(DisconnectCause::BadAddress);
        return;
    }
    if (!transport->Open())
        return;
    // Messages held back while paused go first, in order.
    while (!paused && !queue.empty() && transport->Open()) {
        auto bytes = std::move(queue.front());
        queue.pop_front();
        Dispatch(bytes);
    }
    bool ended = false;
    DisconnectCause cause = DisconnectCause::None;
    ClientTransport::Event ev;
    while (!ended && transport->Poll(ev)) {
        switch (ev.type) {
        case ClientTransport::Event::Type::Connected:
            lastReceive = LocalSeconds();
            SendNow(msg::Hello{cfg.gameVersion});
            // Sent to another node, the client hands in its ticket with the hello rather than a
            // round trip later, on its welcome: the node reads them in order.
            if (handoff.active) {
                if (hasProfile)
                    SendNow(msg::Profile{nickname, look});
                SendNow(msg::JoinTicket{handoff.ticket});
            }
            break;
        case ClientTransport::Event::Type::Disconnected:
            ended = true;
            cause = ev.cause;
            break;
        case ClientTransport::Event::Type::Received: {
            lastReceive = LocalSeconds();
            MsgType type{};
            bool known = Decoder::PeekType(ev.bytes, type) == DecodeStatus::Ok;
            if (paused && known && type == MsgType::Stream) {
                // State samples are stale by the time the queue resumes: drop them rather than
                // let the queue grow while a level loads.
            } else if (paused && !(known && type == MsgType::Pong))
                queue.emplace_back(ev.bytes.begin(), ev.bytes.end());
            else
                Dispatch(ev.bytes);
            break;
        }
        }
    }
    double now = LocalSeconds();
    if (!ended && (state == ConnectionState::Connecting || handoff.active) &&
        now - connectStarted > std::max(100, cfg.connectTimeoutMs) / 1000.0) {
        ended = true;
        cause = DisconnectCause::Unreachable;
    }
    if (ended) {
        bool wasWelcomed = welcomed || handoff.active; // the game was told it is connected
        Teardown();
        if (!wasWelcomed)
            listener->OnConnectFailed(cause == DisconnectCause::None ? DisconnectCause::Unreachable : cause);
        else
            listener->OnDisconnected(cause);
        return;
    }
    if (handoff.due && !StartHandoff()) {
        Teardown();
        listener->OnDisconnected(DisconnectCause::Unreachable);
        return;
    }
    PingIfDue(now);
    if (cfg.streamsInService)
        WriteStreams(now);
    transport->Flush();
}

Client::Client() : impl_(std::make_unique<Impl>()) {}

Client::~Client() {
    // Tells the server without waiting for an answer. Teardown() then finds the transport already
    // closed.
    if (impl_->state != ConnectionState::Disconnected)
        impl_->transport->Close(DisconnectCause::ClientQuit);
    impl_->Teardown();
}

// True promises a later report from Service(); false means nothing was started and no callback
// follows. Refused while a connection is open or a bad address is still unreported.
bool Client::Connect(const ClientSettings& settings) {
    Impl& I = *impl_;
    if (I.transport->Open() || I.pendingBadAddress)
        return false;
    // Compared against the old settings, so this must come before they are overwritten. The
    // transport is known to be closed here and can be replaced.
    if (settings.transport != I.cfg.transport || settings.webPath != I.cfg.webPath)
        I.transport =
            settings.transport == TransportKind::WebSocket
                ? detail::MakeWebSocketTransport(detail::MakePlatformWebSocketPort(), settings.webPath)
                : detail::MakeEnetTransport();
    // Set before OpenConnection(), which reads the peer timeout from it.
    I.cfg = settings;
    I.sendRate = settings.sendRate;
    switch (I.OpenConnection(settings.host, settings.port)) {
    case ClientTransport::Start::BadAddress:
        I.pendingBadAddress = true; // reported from Service(), like every other outcome
        return true;
    case ClientTransport::Start::Failed:
        I.Teardown();
        return false;
    case ClientTransport::Start::Started:
        break;
    }
    I.state = ConnectionState::Connecting;
    return true;
}

void Client::Disconnect() {
    Impl& I = *impl_;
    if (!I.transport->Open())
        return;
    // No Welcome from this node yet, so there is no session to end in order: close at once. A
    // first connect cancelled this way reports nothing.
    if (I.state == ConnectionState::Connecting || I.handoff.active) {
        bool wasConnected = I.handoff.active;
        I.transport->Close(DisconnectCause::ClientQuit);
        I.Teardown();
        if (wasConnected) // mid-redirect the game believes itself connected
            I.listener->OnDisconnected(DisconnectCause::ClientQuit);
        return;
    }
    I.rejoinToken.clear(); // a goodbye gives the place up
    if (I.state == ConnectionState::Connected) {
        // The transport stays open so that Service() can go on polling. OnDisconnected() comes
        // from there, when the Disconnected event arrives or the round ends otherwise.
        I.transport->Disconnect(DisconnectCause::ClientQuit);
        I.state = ConnectionState::Disconnecting;
    }
}

ConnectionState Client::State() const {
    return impl_->state;
}

const std::string& Client::UserId() const {
    return impl_->userId;
}

std::uint16_t Client::NodePort() const {
    return impl_->nodePort;
}

void Client::SetMessageQueuePaused(bool paused) {
    // Service() checks this for each message, so a pause set in a callback already holds for the
    // rest of that round.
    impl_->paused = paused;
}

void Client::Service() {
    impl_->Service();
}

double Client::Time() const {
    return impl_->clock.Time(impl_->welcomed);
}

bool Client::ClockSynchronised() const {
    return impl_->clock.Synchronised();
}

} // namespace netservice
