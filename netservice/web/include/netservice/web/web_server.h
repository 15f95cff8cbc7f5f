// The relay's web port: one TCP port that serves the browser build's files and upgrades one path
// to a WebSocket whose binary messages carry the relay protocol. It runs on the relay's own loop,
// on non-blocking sockets in one epoll set: the loop waits on AddWaitFds() together with its other
// sockets, then calls Poll(), so neither kind of client waits for the other. A socket is watched
// only for what the port can act on (reading while it takes input, writing while bytes wait for
// room), so the set is readable only when there is work.
//
// Limits: open connections in total (also within the process's descriptors) and per address, the
// time from accepting a connection to a finished upgrade (also the idle time of a page connection),
// the size of one message, the bytes queued for one socket (each entry with its overhead; past half
// of it the socket is not read, past all of it it is dropped), and a peer time-out (pinged when
// quiet). Text, fragmented, oversized and broken frames close the socket with a code saying why.
#pragma once

#include "netservice/web/ws_frame.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <poll.h>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace netservice::web {

struct WebSettings {
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = 0;               // 0 picks a free port (see WebServer::Port())
    std::string webRoot;                  // folder of the browser build; empty: no files are served
    std::string socketPath = "/relay";    // the path upgraded to a WebSocket
    std::size_t maxMessageBytes = 4096;   // one incoming message
    std::size_t maxQueuedBytes = 1 << 20; // bytes waiting to be written to one socket; past it, it is dropped
    int handshakeTimeoutMs = 3000;        // accept to finished upgrade; also a page connection's idle time
    int peerTimeoutMs = 5000;          // a socket that sends nothing (not even a pong) this long is dropped
    int maxConnections = 4096;         // open TCP connections (also kept within the descriptors, below)
    int maxConnectionsPerAddress = 72; // open TCP connections from one address
    // Descriptors left to the rest of the process (ENet, Redis, metrics, logs) beyond those open at
    // Start(); the port's connections and the files it sends share what remains of the limit.
    int descriptorReserve = 16;
};

using SocketId = std::uint64_t;

// How a WebSocket ended.
enum class SocketEnd {
    Quit,    // the client closed it cleanly (code 1000)
    Dropped, // a closed tab, a lost connection, a time-out, an overfull queue, or Close()
    Refused, // the client sent a frame the port refuses (text, fragmented, oversized, broken)
};

// What the relay hears from its WebSocket clients. Called from inside Poll() only.
class SocketHandler {
public:
    virtual ~SocketHandler() = default;
    // A WebSocket finished its upgrade. address: the peer's IP address without the port, as text
    // (dotted for IPv4, also for an IPv4-mapped IPv6 address).
    virtual void OnSocketOpen(SocketId id, const std::string& address) = 0;
    virtual void OnSocketMessage(SocketId id, std::span<const std::uint8_t> message) = 0;
    // A ping or pong came (answered by the port; only the latest ping is): for the message rate.
    virtual void OnSocketControl(SocketId) {}
    // The socket is gone.
    virtual void OnSocketClosed(SocketId id, SocketEnd how) = 0;
};

struct WebStats {
    std::uint64_t httpRequests = 0;
    std::uint64_t filesServed = 0;
    std::uint64_t notFound = 0;
    std::uint64_t upgrades = 0;
    std::uint64_t framesRefused = 0;     // text, fragmented, oversized or broken frames
    std::uint64_t handshakeTimeouts = 0; // connections that never finished a request or upgrade
    std::uint64_t peerTimeouts = 0;
    std::uint64_t queueOverflows = 0;
    std::uint64_t connectionsRefused = 0; // over the connection caps
    std::uint64_t acceptErrors = 0; // accepts that failed for want of descriptors or memory (then paused)
    std::size_t connections = 0;    // open TCP connections
    std::size_t sockets = 0;        // of those, WebSockets (closing ones too)
    std::size_t connectionCap = 0;  // open connections allowed, within the descriptor budget
};

class WebServer {
public:
    WebServer(WebSettings settings, SocketHandler& handler);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Opens the port. False when it cannot be bound. Raises the soft descriptor limit to the hard one.
    bool Start();
    std::uint16_t Port() const;

    // Appends the descriptor to wait on: one for the whole port (the epoll set), readable while any
    // socket has something the port can act on.
    void AddWaitFds(std::vector<pollfd>& fds) const;
    // Handles every socket that is ready, without waiting; the timers run here too, so call it at
    // least every few tens of milliseconds. The handler is called from here only.
    void Poll();
    // Starts writing what Send() queued since the last call (one write per socket).
    void Flush();

    static SharedFrame MakeFrame(std::span<const std::uint8_t> message);
    // Queues a message. A non-zero streamKey marks a state-stream sample: one with the same key that
    // is still waiting is replaced, so a slow socket gets the latest sample instead of a backlog.
    void Send(SocketId id, const SharedFrame& frame, std::uint64_t streamKey = 0);
    // Bytes queued and being written for a socket.
    std::size_t Buffered(SocketId id) const;
    // Closes a socket with a close code; OnSocketClosed follows from a later Poll().
    void Close(SocketId id, std::uint16_t code, std::string_view reason);
    // Closes everything (sockets with this code, written if the socket has room) and the port.
    // Calls no handler.
    void Shutdown(std::uint16_t code, std::string_view reason);

    WebStats Stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace netservice::web
