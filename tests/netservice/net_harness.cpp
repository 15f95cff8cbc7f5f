// Test harness for the networking service (see net_harness.h).
#include "net_harness.h"

#include "netservice/enet/hosts.h"
#include "netservice/web/ws_client_socket.h"

#include <enet/enet.h>

#include <thread>

namespace nettest {

std::string TransportName(TransportKind t) {
    return t == TransportKind::WebSocket ? "WebSocket" : "Enet";
}

RawPeer::RawPeer(TransportKind transport)
    : transport_(transport), decoder_(WireLimits{256, 4096, 64, 1024, 64, 1024, 16384}) {}

// Destroying an ENet host frees its peers without sending a disconnect, so the server notices only
// through its own timeout.
RawPeer::~RawPeer() {
    if (host_)
        enet_host_destroy(host_);
}

// Only starts the connection; the outcome shows up in connected or disconnected during later
// Service calls. connectData travels in the ENet connect request and is ignored for WebSocket.
void RawPeer::Connect(std::uint16_t port, std::uint32_t connectData) {
    if (transport_ == TransportKind::WebSocket) {
        ws_ = std::make_unique<web::WsClientSocket>();
        ws_->Open("127.0.0.1", port);
        return;
    }
    EnsureEnet();
    host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = port;
    peer_ = enet_host_connect(host_, &a, kChannelCount, connectData);
}

// Bytes are silently dropped on a frozen WebSocket, before an ENet Connect or after an ENet
// disconnect. Channel and reliable have no effect on WebSocket.
void RawPeer::SendBytes(const std::vector<std::uint8_t>& bytes, std::uint8_t channel, bool reliable) {
    if (ws_) {
        if (!frozen_)
            ws_->Send(bytes);
        return;
    }
    if (!peer_ || disconnected)
        return;
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    // ENet takes ownership of the packet only when the send succeeds, so a failed send must free
    // it here.
    if (enet_peer_send(peer_, channel, p) != 0)
        enet_packet_destroy(p);
    enet_host_flush(host_);
}

void RawPeer::Send(const Message& m, std::uint8_t channel, bool reliable) {
    std::vector<std::uint8_t> bytes;
    Encode(m, bytes);
    SendBytes(bytes, channel, reliable);
}

// Decoding reads the copy stored in bytes_, not the caller's buffer, so nothing in the message can
// point into an ENet packet that is freed right after this call. A buffer stays only if its
// message does.
void RawPeer::Keep(std::span<const std::uint8_t> bytes) {
    Message m;
    bytes_.emplace_back(bytes.begin(), bytes.end());
    // Stream and Pong messages are discarded just like undecodable input, so a test cannot find
    // them in received.
    if (decoder_.Decode(bytes_.back(), m) == DecodeStatus::Ok && !std::holds_alternative<msg::Stream>(m) &&
        !std::holds_alternative<msg::Pong>(m))
        received.push_back(std::move(m));
    else
        bytes_.pop_back();
}

void RawPeer::Service() {
    if (ws_) {
        if (frozen_)
            return;
        ws_->Poll();
        connected = connected || ws_->GetState() == web::WsClientSocket::State::Open;
        std::vector<std::uint8_t> bytes;
        // Drains the queue before the close check, so messages that arrived ahead of a close are
        // kept.
        while (ws_->Receive(bytes))
            Keep(bytes);
        if (!disconnected && ws_->GetState() == web::WsClientSocket::State::Closed) {
            disconnected = true;
            closeCode = ws_->CloseCode();
            // Maps application close codes onto the number ENet would deliver: AppBase + 3 gives
            // 3, while AppBase itself and anything lower gives 0.
            disconnectData = closeCode > web::close_code::AppBase ? closeCode - web::close_code::AppBase : 0;
        }
        return;
    }
    if (!host_)
        return;
    ENetEvent ev;
    // A zero timeout makes each call return at once, so the loop handles what is pending without
    // blocking the pump.
    while (host_ && enet_host_service(host_, &ev, 0) > 0) {
        if (ev.type == ENET_EVENT_TYPE_CONNECT)
            connected = true;
        if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
            disconnected = true;
            disconnectData = ev.data;
        }
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
            Keep({ev.packet->data, ev.packet->dataLength});
            enet_packet_destroy(ev.packet);
        }
    }
}

void RawPeer::SendRawFrame(const std::vector<std::uint8_t>& bytes) {
    if (ws_ && !frozen_) {
        ws_->SendRaw(bytes);
    }
}

void RawPeer::CloseSocket(std::uint16_t code) {
    if (ws_)
        ws_->Close(code, "tab closed");
}

void RawPeer::ResetSocket() {
    if (ws_)
        ws_->Abort();
}

void RawPeer::Drop() {
    // A WebSocket keeps its TCP connection but goes silent, as a tab on a lost network does: not
    // even the server's pings are answered.
    frozen_ = ws_ != nullptr;
    if (host_)
        enet_host_destroy(host_);
    host_ = nullptr;
    peer_ = nullptr;
}

ServerSettings Harness::TestSettings() {
    ServerSettings s;
    // Port 0 asks the system for a free port; ClientCfg and Dial read the real one back from the
    // server.
    s.port = 0;
    s.peerTimeoutMs = 400;
    s.handshakeTimeoutMs = 1000;
    s.maxConnectsPerAddressPerSecond = 1000;
    s.maxConnectsPerSecond = 1000;
    s.webPort = 0;
    return s;
}

Harness::Harness(ServerSettings s) : server(s) {
    server.Start();
}

Harness::Harness(ServerSettings s, MatchHostProvider* provider) : server(s) {
    server.SetHostProvider(provider);
    server.Start();
}

// Call this after the server has started, since the port is taken from the running server.
ClientSettings Harness::ClientCfg(const std::string& version, TransportKind transport) const {
    ClientSettings c;
    c.transport = transport;
    c.port = transport == TransportKind::WebSocket ? server.WebPort() : server.Port();
    c.gameVersion = version;
    c.peerTimeoutMs = 1000;
    c.connectTimeoutMs = 2000;
    c.clockSyncInterval = 0.2;
    return c;
}

// Everything runs on the calling thread. The second server poll handles what the clients have just
// sent, so a request need not wait for the next pass.
void Harness::PumpOnce() {
    server.Poll(0);
    for (auto* s : servers_)
        s->Poll(0);
    for (auto* c : clients_)
        c->client.Service();
    for (auto* r : raws_)
        r->Service();
    server.Poll(0);
    for (auto* s : servers_)
        s->Poll(0);
}

// The predicate is tested before the deadline, so a condition that already holds succeeds without
// pumping, and one met by the last pass still counts.
bool Harness::PumpUntil(const std::function<bool()>& pred, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        PumpOnce();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
}

void Harness::PumpFor(int ms) {
    PumpUntil([] { return false; }, ms);
}

bool Harness::Connect(TestClient& c, const std::string& version) {
    Add(c);
    if (!c->Connect(ClientCfg(version)))
        return false;
    // Waiting for either outcome lets a refused connection return early; the second test then
    // tells success from failure.
    return PumpUntil([&] { return c.rec.connected > 0 || !c.rec.connectFailed.empty(); }) &&
           c.rec.connected > 0;
}

bool Harness::Connect(TestClient& c, TransportKind transport) {
    Add(c);
    if (!c->Connect(ClientCfg("1.3", transport)))
        return false;
    return PumpUntil([&] { return c.rec.connected > 0 || !c.rec.connectFailed.empty(); }) &&
           c.rec.connected > 0;
}

// The wait watches only for success, so a refusal uses up the whole timeout. A server other than
// the harness's own must be in servers_ to be polled meanwhile.
bool Harness::ConnectTo(TestClient& c, int port, TransportKind transport) {
    Add(c);
    ClientSettings cfg = ClientCfg("1.3", transport);
    cfg.port = static_cast<std::uint16_t>(port);
    return c->Connect(cfg) && PumpUntil([&] { return c->IsConnected(); });
}

void Harness::Dial(RawPeer& p, std::uint32_t connectData) {
    Add(p);
    p.Connect(p.Transport() == TransportKind::WebSocket ? server.WebPort() : server.Port(), connectData);
}

// Works in two stages: the transport must open first, then Hello must be answered by Welcome. A
// close during the first stage fails at once, but a rejected Hello fails only when the timeout
// expires.
bool Harness::ConnectRaw(RawPeer& p, const std::string& version) {
    Dial(p);
    if (!PumpUntil([&] { return p.connected || p.disconnected; }) || !p.connected)
        return false;
    p.Send(msg::Hello{version});
    return PumpUntil([&] { return p.Count<msg::Welcome>() > 0; });
}

RoomOptions GameRoomOptions() {
    RoomOptions o;
    o.capacity = 16;
    o.open = true;
    o.visible = true;
    o.emptyRoomTtlMs = 3000;
    o.playerTtlMs = 5000;
    o.publishUserId = true;
    return o;
}

} // namespace nettest
