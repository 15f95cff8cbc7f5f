// A counting, optionally shaping UDP forwarder on loopback: each client talks to its own listening
// port, which passes every datagram on to the relay and every answer back, and notes the size and
// moment of each datagram the client sends and receives. It measures what a client really puts on
// and gets from the wire (the relay's messages with the transport's headers, acknowledgements and
// pings), apart for each client. A link may be shaped as a poor connection: each datagram, either
// way, is held back by a delay with uniform jitter (so datagrams may overtake each other) or lost.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <random>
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
    /// How one link treats each datagram, in each direction on its own.
    struct Shaping {
        double delayMs = 0.0;  ///< mean one-way delay
        double jitterMs = 0.0; ///< width of the uniform spread around the mean (delay +- jitter / 2)
        double loss = 0.0;     ///< share of datagrams dropped, 0 to 1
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
    /// Shapes client `i`'s link (before Start).
    void SetShaping(int i, const Shaping& shaping);
    /// Starts forwarding on a thread of its own.
    void Start();
    void Stop();
    /// Payload bytes and datagrams client `i` received in [from, to) (as delivered to it).
    std::uint64_t BytesReceived(int i, Clock::time_point from, Clock::time_point to) const;
    std::uint64_t DatagramsReceived(int i, Clock::time_point from, Clock::time_point to) const;
    /// Payload bytes and datagrams client `i` sent in [from, to) (as they left it, lost ones too).
    std::uint64_t BytesSent(int i, Clock::time_point from, Clock::time_point to) const;
    std::uint64_t DatagramsSent(int i, Clock::time_point from, Clock::time_point to) const;

private:
    /// A datagram held back by a shaped link until `due`.
    struct Held {
        Clock::time_point due;
        bool toRelay = false;
        std::vector<std::uint8_t> bytes;
    };
    struct Link {
        int clientSide = -1; ///< the port the client sends to
        int relaySide = -1;  ///< connected to the relay; the relay sees this as the client
        std::uint16_t port = 0;
        bool clientKnown = false;
        std::uint8_t clientAddress[16]{}; ///< sockaddr_in of the client, once it spoke
        Shaping shaping;
        std::vector<Held> held;         ///< unordered; few at a time
        std::vector<Datagram> received; ///< relay to client
        std::vector<Datagram> sent;     ///< client to relay
    };
    void Run();
    /// Passes one datagram on now, or holds it back or drops it on a shaped link.
    void Pass(Link& l, bool toRelay, const std::uint8_t* data, std::size_t n);
    void Deliver(Link& l, bool toRelay, const std::uint8_t* data, std::size_t n);
    /// Delivers the held datagrams that are due; the time until the next one, in ms (or `idle`).
    int DeliverDue(int idle);
    static std::uint64_t Sum(const std::vector<Datagram>& list, Clock::time_point from, Clock::time_point to,
                             bool bytes);

    std::vector<Link> m_Links;
    std::thread m_Thread;
    std::atomic<bool> m_Running{false};
    mutable std::mutex m_Mutex;
    std::mt19937 m_Random{20260102};
    bool m_Ok = true;
};

} // namespace bench
