// Test harness for the networking service (see net_harness.h).
#include "net_harness.h"

#include "netservice/enet/hosts.h"

#include <enet/enet.h>

#include <thread>

namespace nettest {

RawPeer::RawPeer() : decoder_(WireLimits{256, 4096, 64, 1024, 64, 1024, 16384}) {}

RawPeer::~RawPeer() {
    if (host_)
        enet_host_destroy(host_);
}

void RawPeer::Connect(std::uint16_t port, std::uint32_t connectData) {
    EnsureEnet();
    host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = port;
    peer_ = enet_host_connect(host_, &a, kChannelCount, connectData);
}

void RawPeer::SendBytes(const std::vector<std::uint8_t>& bytes, std::uint8_t channel, bool reliable) {
    if (!peer_ || disconnected)
        return;
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (enet_peer_send(peer_, channel, p) != 0)
        enet_packet_destroy(p);
    enet_host_flush(host_);
}

void RawPeer::Send(const Message& m, std::uint8_t channel, bool reliable) {
    std::vector<std::uint8_t> bytes;
    Encode(m, bytes);
    SendBytes(bytes, channel, reliable);
}

void RawPeer::Service() {
    if (!host_)
        return;
    ENetEvent ev;
    while (host_ && enet_host_service(host_, &ev, 0) > 0) {
        if (ev.type == ENET_EVENT_TYPE_CONNECT)
            connected = true;
        if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
            disconnected = true;
            disconnectData = ev.data;
        }
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
            Message m;
            bytes_.emplace_back(ev.packet->data, ev.packet->data + ev.packet->dataLength);
            if (decoder_.Decode(bytes_.back(), m) == DecodeStatus::Ok &&
                !std::holds_alternative<msg::Stream>(m) && !std::holds_alternative<msg::Pong>(m))
                received.push_back(std::move(m));
            else
                bytes_.pop_back();
            enet_packet_destroy(ev.packet);
        }
    }
}

void RawPeer::Drop() {
    if (host_)
        enet_host_destroy(host_);
    host_ = nullptr;
    peer_ = nullptr;
}

ServerSettings Harness::TestSettings() {
    ServerSettings s;
    s.port = 0;
    s.peerTimeoutMs = 400;
    s.handshakeTimeoutMs = 1000;
    s.maxConnectsPerAddressPerSecond = 1000;
    s.maxConnectsPerSecond = 1000;
    return s;
}

Harness::Harness(ServerSettings s) : server(s) {
    server.Start();
}

ClientSettings Harness::ClientCfg(const std::string& version) const {
    ClientSettings c;
    c.port = server.Port();
    c.gameVersion = version;
    c.peerTimeoutMs = 1000;
    c.connectTimeoutMs = 2000;
    c.clockSyncInterval = 0.2;
    return c;
}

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
    return PumpUntil([&] { return c.rec.connected > 0 || !c.rec.connectFailed.empty(); }) &&
           c.rec.connected > 0;
}

bool Harness::ConnectRaw(RawPeer& p, const std::string& version) {
    Add(p);
    p.Connect(server.Port());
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
