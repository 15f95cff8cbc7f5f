// The client's ENet transport: one ENet host with one peer, the relay node.
#include "transport.h"

#include "netservice/enet/hosts.h"
#include "netservice/wire/protocol.h"

#include <enet/enet.h>

#include <algorithm>

namespace netservice::detail {

namespace {

// An open transport is one with a host_. peer_ belongs to that host, and Close() clears both
// together.
class EnetTransport final : public ClientTransport {
public:
    ~EnetTransport() override { Close(DisconnectCause::None); }

    Start Connect(const std::string& hostName, std::uint16_t port, int peerTimeoutMs) override {
        Close(DisconnectCause::None);
        if (!EnsureEnet())
            return Start::Failed;
        ENetAddress addr{};
        // The name lookup may block the calling thread.
        if (enet_address_set_host(&addr, hostName.c_str()) != 0)
            return Start::BadAddress;
        addr.port = port;
        host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
        if (!host_)
            return Start::Failed;
        HostLimits lim;
        lim.maxPacketBytes = 65536;
        lim.maxWaitingDataBytes = 1 << 20;
        ApplyHostLimits(host_, lim);
        // Only begins the connection; Poll() reports Connected once the server answers. The
        // protocol version travels with the connect request.
        peer_ = enet_host_connect(host_, &addr, kChannelCount, kProtocolVersion);
        if (!peer_) {
            // Destroys the host as well; otherwise Open() would report true with no peer.
            Close(DisconnectCause::None);
            return Start::Failed;
        }
        auto timeout = static_cast<enet_uint32>(std::max(100, peerTimeoutMs));
        // Equal minimum and maximum make the timeout a fixed span without acknowledgement, never
        // under 100 ms: a setting of 20 becomes 100.
        enet_peer_timeout(peer_, 0, timeout, timeout);
        return Start::Started;
    }

    bool Open() const override { return host_ != nullptr; }

    void Send(std::uint8_t channel, std::span<const std::uint8_t> bytes, bool reliable) override {
        if (!peer_)
            return;
        ENetPacket* p =
            enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        // ENet takes the packet over only when the send succeeds; a refused one is still ours to
        // free.
        if (enet_peer_send(peer_, channel, p) != 0)
            enet_packet_destroy(p);
    }

    // The bytes of a Received event stay valid until the next Poll() or Close(), which free the
    // packet behind them.
    bool Poll(Event& event) override {
        ReleaseReceived();
        if (!host_)
            return false;
        ENetEvent ev;
        // The first call of a round services the socket; later calls only take events already
        // waiting. When none are left, serviced_ falls back to false, which ends the caller's loop
        // and lets the next round service again.
        int got = serviced_ ? enet_host_check_events(host_, &ev) : enet_host_service(host_, &ev, 0);
        serviced_ = got > 0;
        if (!serviced_)
            return false;
        // Cleared so that no cause or bytes from the previous event carry over.
        event = {};
        switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT:
            event.type = Event::Type::Connected;
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            event.type = Event::Type::Disconnected;
            event.cause = static_cast<DisconnectCause>(ev.data);
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            // Kept because event.bytes points into the packet instead of copying it.
            received_ = ev.packet;
            event.type = Event::Type::Received;
            event.channel = ev.channelID;
            event.bytes = {ev.packet->data, ev.packet->dataLength};
            break;
        case ENET_EVENT_TYPE_NONE:
            return Poll(event);
        }
        return true;
    }

    void Flush() override {
        if (host_)
            enet_host_flush(host_);
    }

    void Disconnect(DisconnectCause cause) override {
        // Host and peer stay, so polling must go on until the Disconnected event arrives.
        if (peer_)
            enet_peer_disconnect(peer_, static_cast<std::uint32_t>(cause));
    }

    // With None the server hears nothing. Any other cause is sent once, without waiting for a
    // reply, and no Disconnected event follows. Calling it when already closed does nothing.
    void Close(DisconnectCause cause) override {
        ReleaseReceived();
        if (peer_ && cause != DisconnectCause::None) {
            enet_peer_disconnect_now(peer_, static_cast<std::uint32_t>(cause));
            enet_host_flush(host_);
        }
        if (host_)
            enet_host_destroy(host_);
        host_ = nullptr;
        peer_ = nullptr;
        // A new host must start with a service call, not a check for waiting events.
        serviced_ = false;
    }

private:
    void ReleaseReceived() {
        if (received_)
            enet_packet_destroy(received_);
        received_ = nullptr;
    }

    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    ENetPacket* received_ = nullptr; // the packet the last Received event points into
    bool serviced_ = false;          // within a round: the host was serviced, events remain
};

} // namespace

std::unique_ptr<ClientTransport> MakeEnetTransport() {
    return std::make_unique<EnetTransport>();
}

} // namespace netservice::detail
