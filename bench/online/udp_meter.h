// A counting UDP forwarder on loopback: each client talks to its own listening port, which passes
// every datagram on to the relay and every answer back, and notes the size and moment of each
// datagram the client receives. It measures what a client really gets on the wire (the relay's
// messages with the transport's headers, acknowledgements and pings), apart for each client.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace bench {

class UdpMeter {
public:
    using Clock = std::chrono::steady_clock;
    struct Datagram {
        Clock::time_point at;
        std::uint32_t bytes; ///< UDP payload bytes
    };

    /// Forwards to 127.0.0.1:`relayPort` from `clients` listening ports of its own.
    UdpMeter(std::uint16_t relayPort, int clients);
    ~UdpMeter();
    UdpMeter(const UdpMeter&) = delete;
    UdpMeter& operator=(const UdpMeter&) = delete;

    /// False when a socket could not be opened.
    bool Ok() const { return m_Ok; }
    /// The port client `i` connects to.
    std::uint16_t Port(int i) const;
    /// Starts forwarding on a thread of its own.
    void Start();
    void Stop();
    /// Payload bytes and datagrams client `i` received in [from, to).
    std::uint64_t BytesReceived(int i, Clock::time_point from, Clock::time_point to) const;
    std::uint64_t DatagramsReceived(int i, Clock::time_point from, Clock::time_point to) const;

private:
    struct Link {
        int clientSide = -1; ///< the port the client sends to
        int relaySide = -1;  ///< connected to the relay; the relay sees this as the client
        std::uint16_t port = 0;
        bool clientKnown = false;
        std::uint8_t clientAddress[16]{}; ///< sockaddr_in of the client, once it spoke
        std::vector<Datagram> received;   ///< relay to client
    };
    void Run();

    std::vector<Link> m_Links;
    std::thread m_Thread;
    std::atomic<bool> m_Running{false};
    mutable std::mutex m_Mutex;
    bool m_Ok = true;
};

} // namespace bench
