// The client's WebSocket transport: one WebSocket to a relay node's web port, carrying each
// message as one binary message. A WebSocket is one reliable stream, so state-stream samples are
// held back while the socket still has bytes to send, and only the latest one of each view goes
// out once it has drained: the others never see stale samples queued ahead of fresh ones.
//
// The socket itself is a WebSocketPort: the native client socket on the desktop, the browser's
// WebSocket object in the browser build.
#pragma once

#include "transport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace netservice::detail {

// What the transport needs of a WebSocket.
class WebSocketPort {
public:
    enum class State { Connecting, Open, Closed };
    virtual ~WebSocketPort() = default;
    // Starts opening ws://host:port/path. False when the host cannot be resolved.
    virtual bool Open(const std::string& host, std::uint16_t port, const std::string& path) = 0;
    // Moves the socket along (sends, receives) and says where it stands.
    virtual State Poll() = 0;
    // The next received binary message, if any.
    virtual bool Receive(std::vector<std::uint8_t>& message) = 0;
    virtual void Send(std::span<const std::uint8_t> message) = 0;
    // Bytes handed to Send() that have not gone out yet.
    virtual std::size_t BufferedAmount() const = 0;
    // Starts a clean close with a code (a last word); Abort() drops the connection without one.
    virtual void Close(std::uint16_t code, std::string_view reason) = 0;
    virtual void Abort() = 0;
    // The server's close code once closed; 1006 when the connection ended without one.
    virtual std::uint16_t CloseCode() const = 0;
};

// This platform's socket: the native one (POSIX TCP) on the desktop, the browser's WebSocket
// object in the browser build.
std::unique_ptr<WebSocketPort> MakePlatformWebSocketPort();

std::unique_ptr<ClientTransport> MakeWebSocketTransport(std::unique_ptr<WebSocketPort> port,
                                                        std::string path);

} // namespace netservice::detail
