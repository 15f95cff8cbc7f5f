// The relay's ENet door: opens the listening hosts, turns ENet events into connection events and
// sends payloads as ENet packets, one packet shared by every peer a payload goes to.
#include "enet_door.h"

#include "netservice/enet/hosts.h"
#include "netservice/wire/log_internal.h"

#include <enet/enet.h>

#include <algorithm>

namespace netservice::detail {

EnetPacketRef::~EnetPacketRef() {
    if (packet_ && packet_->referenceCount == 0)
        enet_packet_destroy(packet_);
}

EnetPacketRef& EnetPacketRef::operator=(EnetPacketRef&& other) noexcept {
    if (this != &other) {
        EnetPacketRef old(packet_);
        packet_ = other.packet_;
        other.packet_ = nullptr;
    }
    return *this;
}

namespace {

class EnetConnection final : public Connection {
public:
    bool Send(std::uint8_t channel, Payload& payload) override {
        EnetPacketRef& packet = payload.Packet();
        if (!packet.get()) {
            auto bytes = payload.Bytes();
            packet = EnetPacketRef(enet_packet_create(bytes.data(), bytes.size(),
                                                      payload.Reliable() ? ENET_PACKET_FLAG_RELIABLE : 0));
        }
        return packet.get() && enet_peer_send(peer, channel, packet.get()) == 0;
    }
    void Close(DisconnectCause cause) override {
        enet_peer_disconnect(peer, static_cast<std::uint32_t>(cause));
    }
    void CloseNow(DisconnectCause cause) override {
        session = nullptr;
        enet_peer_disconnect_now(peer, static_cast<std::uint32_t>(cause));
    }
    std::string PeerAddress() const override {
        char ip[64] = "";
        enet_address_get_host_ip(&peer->address, ip, sizeof ip);
        return ip;
    }

    ENetPeer* peer = nullptr;
};

class EnetDoor final : public Door {
public:
    EnetDoor(std::vector<ENetHost*> hosts, int peerTimeoutMs)
        : hosts_(std::move(hosts)), timeoutMs_(peerTimeoutMs) {
        for (ENetHost* h : hosts_) {
            auto& conns = connections_.emplace_back(h->peerCount);
            for (std::size_t i = 0; i < h->peerCount; ++i)
                conns[i].peer = &h->peers[i];
        }
    }
    ~EnetDoor() override {
        for (ENetHost* h : hosts_)
            enet_host_destroy(h);
    }

    void AddWaitFds(std::vector<pollfd>& fds) const override {
        for (ENetHost* h : hosts_)
            fds.push_back({h->socket, POLLIN, 0});
    }

    void Service(ConnectionEvents& events) override {
        for (std::size_t k = 0; k < hosts_.size(); ++k) {
            ENetHost* h = hosts_[k];
            // Each service call reads up to 256 datagrams; a few rounds drain a busy socket.
            for (int round = 0; round < 8; ++round) {
                ENetEvent ev;
                if (enet_host_service(h, &ev, 0) <= 0)
                    break;
                do
                    Report(events, connections_[k][static_cast<std::size_t>(ev.peer - h->peers)], ev);
                while (enet_host_check_events(h, &ev) > 0);
            }
        }
    }

    void Flush() override {
        for (ENetHost* h : hosts_)
            enet_host_flush(h);
    }

private:
    void Report(ConnectionEvents& events, EnetConnection& c, ENetEvent& ev) {
        switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            c.session = nullptr;
            auto t = static_cast<enet_uint32>(timeoutMs_);
            enet_peer_timeout(ev.peer, 0, t, t);
            events.OnConnect(c, ev.data);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT:
            events.OnDisconnect(c, static_cast<DisconnectCause>(ev.data));
            c.session = nullptr;
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            Payload message({ev.packet->data, ev.packet->dataLength},
                            (ev.packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0);
            message.Packet() = EnetPacketRef(ev.packet);
            events.OnReceive(c, ev.channelID, message);
            break;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }

    std::vector<ENetHost*> hosts_;
    std::vector<std::vector<EnetConnection>> connections_; // one per peer slot of each host, by index
    int timeoutMs_;
};

} // namespace

std::unique_ptr<Door> OpenEnetDoor(const ServerSettings& cfg, bool localHosts, std::uint16_t& boundPort) {
    constexpr int kPeersPerHost = ENET_PROTOCOL_MAXIMUM_PEER_ID;
    int maxClients = std::max(1, cfg.maxClients);
    int count = cfg.listenSockets;
    // One host serves up to 4000 clients. Past that, several hosts share the port; the kernel
    // spreads clients over them unevenly, so they are given room for twice their share.
    if (count <= 0)
        count = maxClients <= 4000 ? 1 : (maxClients + 1999) / 2000;
    HostLimits lim;
    // Our replies (a room's player list, a creation with its owners) may be a little longer than
    // the longest message a client may send; incoming messages are checked against the setting.
    lim.maxPacketBytes = static_cast<std::size_t>(std::max(256, cfg.maxMessageBytes) + 1024);
    lim.maxWaitingDataBytes = static_cast<std::size_t>(std::max(1024, cfg.maxWaitingDataBytes));
    // ENet's own per-address cap sits one above ours, so the first connection over our cap still
    // reaches OnConnect and is refused with a cause the client can show. With match hosts on this
    // machine ENet's cap is lifted: the server's admission caps every address but loopback.
    lim.maxPeersPerAddress = localHosts ? static_cast<std::size_t>(ENET_PROTOCOL_MAXIMUM_PEER_ID)
                                        : static_cast<std::size_t>(std::max(1, cfg.maxPeersPerAddress) + 1);
    lim.socketBufferBytes = cfg.socketBufferBytes;
    std::size_t peers = std::min<std::size_t>(kPeersPerHost, static_cast<std::size_t>(maxClients) + 64);
    auto hosts =
        OpenListenHosts(cfg.bindAddress, cfg.port, static_cast<std::size_t>(count), peers, lim, boundPort);
    if (hosts.empty()) {
        if (cfg.portMayBeTaken)
            Log(LogLevel::Info, "relay: ", cfg.bindAddress, ":", cfg.port,
                " is taken; the relay already listening there is used");
        else
            Log(LogLevel::Error, "relay: cannot listen on ", cfg.bindAddress, ":", cfg.port);
        return nullptr;
    }
    Log(LogLevel::Info, "relay: listening on ", cfg.bindAddress, ":", boundPort, " (", hosts.size(),
        " socket", hosts.size() > 1 ? "s" : "", ")");
    return std::make_unique<EnetDoor>(std::move(hosts), cfg.peerTimeoutMs);
}

} // namespace netservice::detail
