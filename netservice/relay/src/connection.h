// The relay's transport seam. Sessions and rooms talk to a Connection (send, close, the peer's
// address, the session it carries), never to a transport's own peer; a Door accepts connections
// of one transport and reports their events. The server waits on every door's sockets at once and
// services the doors in turn, so connections of any transport share the same rooms.
#pragma once

#include "netservice/relay/server.h"
#include "netservice/web/ws_frame.h"
#include "netservice/wire/types.h"

#include <cstddef>
#include <cstdint>
#include <poll.h>
#include <span>
#include <string>
#include <vector>

struct _ENetPacket;

namespace netservice::detail {

struct Session;

enum class ConnectionKind { Enet, WebSocket };

// One ENet packet, shared by every peer a payload goes to: destroyed with its holder unless a peer
// still has it queued (ENet then frees it once sent). Defined with the ENet door.
class EnetPacketRef {
public:
    EnetPacketRef() = default;
    explicit EnetPacketRef(_ENetPacket* packet) : packet_(packet) {}
    ~EnetPacketRef();
    EnetPacketRef(const EnetPacketRef&) = delete;
    EnetPacketRef& operator=(const EnetPacketRef&) = delete;
    EnetPacketRef& operator=(EnetPacketRef&& other) noexcept;
    _ENetPacket* get() const { return packet_; }

private:
    _ENetPacket* packet_ = nullptr;
};

// One message on its way to one or more connections, with each transport's prepared form of its
// bytes in a slot of its own (ENet: one packet shared by every peer; WebSocket: one frame shared
// by every socket), released with the payload. The forms sit side by side: a message received on
// ENet has its bytes in the received packet, which must stay alive while the message also goes
// out as a WebSocket frame. The bytes must outlive the payload.
class Payload {
public:
    Payload(std::span<const std::uint8_t> bytes, bool reliable) : bytes_(bytes), reliable_(reliable) {}
    Payload(const Payload&) = delete;
    Payload& operator=(const Payload&) = delete;

    std::span<const std::uint8_t> Bytes() const { return bytes_; }
    bool Reliable() const { return reliable_; }

    // The ENet packet of these bytes, if one was made (or received).
    EnetPacketRef& Packet() { return packet_; }
    // The WebSocket frame of these bytes, if one was made.
    web::SharedFrame& Frame() { return frame_; }

private:
    std::span<const std::uint8_t> bytes_;
    bool reliable_;
    EnetPacketRef packet_;
    web::SharedFrame frame_;
};

class Connection {
public:
    // Queues the payload on a channel (kChannel...); false when the transport refused it.
    virtual bool Send(std::uint8_t channel, Payload& payload) = 0;
    // Ends the connection after what is queued; the peer learns the cause, and the door reports the
    // disconnect once it is done.
    virtual void Close(DisconnectCause cause) = 0;
    // Ends it at once with a last word of the cause; no event follows.
    virtual void CloseNow(DisconnectCause cause) = 0;
    // The peer's address without the port, for the per-address limits.
    virtual std::string PeerAddress() const = 0;
    virtual ConnectionKind Kind() const { return ConnectionKind::Enet; }

    Session* session = nullptr; // the server's state of this connection; null until admitted

protected:
    ~Connection() = default;
};

// What a door reports, in the order it happens.
class ConnectionEvents {
public:
    // A new connection; protocolVersion is what the client announced (kProtocolVersion to match).
    virtual void OnConnect(Connection& c, std::uint32_t protocolVersion) = 0;
    virtual void OnDisconnect(Connection& c, DisconnectCause cause) = 0;
    virtual void OnReceive(Connection& c, std::uint8_t channel, Payload& message) = 0;
    // A transport's own control message came (a WebSocket ping or pong): counted like a message.
    virtual void OnControl(Connection& c) = 0;

protected:
    ~ConnectionEvents() = default;
};

// Accepts connections of one transport. Connections stay valid until their disconnect is reported
// or they are closed at once.
class Door {
public:
    virtual ~Door() = default;
    // Appends the sockets to wait on for incoming traffic.
    virtual void AddWaitFds(std::vector<pollfd>& fds) const = 0;
    // Reports what has arrived, without waiting.
    virtual void Service(ConnectionEvents& events) = 0;
    // Sends what has been queued.
    virtual void Flush() = 0;
    // Adds the door's own counters to the server's.
    virtual void AddStats(ServerStats&) const {}
};

} // namespace netservice::detail
