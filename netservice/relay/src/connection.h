// The relay's transport seam. Sessions and rooms talk to a Connection (send, close, the peer's
// address, the session it carries), never to a transport's own peer; a Door accepts connections
// of one transport and reports their events. The server waits on every door's sockets at once and
// services the doors in turn, so connections of any transport share the same rooms.
#pragma once

#include "netservice/relay/server.h"
#include "netservice/wire/types.h"

#include <cstddef>
#include <cstdint>
#include <poll.h>
#include <span>
#include <string>
#include <vector>

namespace netservice::detail {

struct Session;

enum class ConnectionKind { Enet, WebSocket };
inline constexpr std::size_t kConnectionKinds = 2;

// One message on its way to one or more connections. Each transport may attach its own prepared
// form of the bytes (ENet: one packet shared by every peer it goes to; WebSocket: one frame),
// released with the payload. The forms sit side by side: a message received on ENet has its bytes
// in the received packet, which must stay alive while the message also goes out as a WebSocket
// frame. The bytes must outlive the payload.
class Payload {
public:
    using Release = void (*)(void*);
    Payload(std::span<const std::uint8_t> bytes, bool reliable) : bytes_(bytes), reliable_(reliable) {}
    ~Payload() {
        for (Form& f : forms_)
            if (f.release)
                f.release(f.prepared);
    }
    Payload(const Payload&) = delete;
    Payload& operator=(const Payload&) = delete;

    std::span<const std::uint8_t> Bytes() const { return bytes_; }
    bool Reliable() const { return reliable_; }
    // The prepared form of this kind of transport, or null.
    void* Prepared(ConnectionKind kind) const { return forms_[Slot(kind)].prepared; }
    void Prepare(ConnectionKind kind, void* prepared, Release release) {
        Form& f = forms_[Slot(kind)];
        if (f.release)
            f.release(f.prepared);
        f = Form{prepared, release};
    }

private:
    struct Form {
        void* prepared = nullptr;
        Release release = nullptr;
    };
    static std::size_t Slot(ConnectionKind kind) { return static_cast<std::size_t>(kind); }

    std::span<const std::uint8_t> bytes_;
    bool reliable_;
    Form forms_[kConnectionKinds];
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
