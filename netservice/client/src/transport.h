// The client's transport seam: one connection to a relay node, carrying whole messages on the
// protocol's channels. The client library talks to this, never to ENet or a WebSocket itself.
#pragma once

#include "netservice/wire/types.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace netservice::detail {

class ClientTransport {
public:
    enum class Start { Started, BadAddress, Failed };

    struct Event {
        enum class Type { Connected, Disconnected, Received };
        Type type = Type::Received;
        DisconnectCause cause = DisconnectCause::None; // of Disconnected
        std::uint8_t channel = 0;                      // of Received
        std::span<const std::uint8_t> bytes;           // of Received; valid until the next Poll()
    };

    virtual ~ClientTransport() = default;

    // Starts connecting to host:port; the server is given up after peerTimeoutMs without an answer.
    virtual Start Connect(const std::string& host, std::uint16_t port, int peerTimeoutMs) = 0;
    // Whether a connection is open, in any state.
    virtual bool Open() const = 0;
    virtual void Send(std::uint8_t channel, std::span<const std::uint8_t> bytes, bool reliable) = 0;
    // The next event. The first call of a round sends what is due and reads what has arrived; the
    // others hand out what that read, until it returns false.
    virtual bool Poll(Event& event) = 0;
    // Sends what has been queued.
    virtual void Flush() = 0;
    // Says goodbye with the cause; Disconnected follows once the server has heard it.
    virtual void Disconnect(DisconnectCause cause) = 0;
    // Closes the connection at once, with a last word of the cause unless it is None; no event
    // follows.
    virtual void Close(DisconnectCause cause) = 0;
};

// ENet over UDP; in a build without ENet (the browser's), a transport that never starts.
std::unique_ptr<ClientTransport> MakeEnetTransport();

} // namespace netservice::detail
