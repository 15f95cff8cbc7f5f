// Counting UDP forwarder (see udp_meter.h).
#include "udp_meter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace bench {

namespace {

// Forwards UDP datagrams between local clients and one relay port, with a socket pair per client
// so that each client's traffic is logged apart. The constructor opens the sockets, Start runs the
// poll loop on its own thread, and Stop or the destructor ends it. Datagrams from the relay are
// logged with time and size, and the two query methods scan that log over a time window. The mutex
// guards only the logs; the client addresses belong to the forwarding thread alone.
sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

} // namespace

UdpMeter::UdpMeter(std::uint16_t relayPort, int clients) : m_Links(static_cast<std::size_t>(clients)) {
    // Run copies a whole sockaddr_in into this raw byte array.
    static_assert(sizeof(Link::clientAddress) >= sizeof(sockaddr_in));
    for (Link& l : m_Links) {
        l.clientSide = socket(AF_INET, SOCK_DGRAM, 0);
        l.relaySide = socket(AF_INET, SOCK_DGRAM, 0);
        // Port 0 lets the system pick a free port, which getsockname then writes back into the
        // same variable.
        sockaddr_in any = Loopback(0);
        const sockaddr_in relay = Loopback(relayPort);
        socklen_t len = sizeof any;
        if (l.clientSide < 0 || l.relaySide < 0 ||
            bind(l.clientSide, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0 ||
            getsockname(l.clientSide, reinterpret_cast<sockaddr*>(&any), &len) != 0 ||
            connect(l.relaySide, reinterpret_cast<const sockaddr*>(&relay), sizeof relay) != 0) {
            m_Ok = false;
            continue;
        }
        l.port = ntohs(any.sin_port);
    }
}

UdpMeter::~UdpMeter() {
    // The thread must have ended before the descriptors it polls are closed.
    Stop();
    for (Link& l : m_Links) {
        if (l.clientSide >= 0)
            close(l.clientSide);
        if (l.relaySide >= 0)
            close(l.relaySide);
    }
}

std::uint16_t UdpMeter::Port(int i) const {
    return m_Links[static_cast<std::size_t>(i)].port;
}

void UdpMeter::Start() {
    // A second call while running returns here; assigning over a joinable std::thread would
    // terminate the program.
    if (m_Running.exchange(true))
        return;
    m_Thread = std::thread([this] { Run(); });
}

void UdpMeter::Stop() {
    m_Running = false;
    if (m_Thread.joinable())
        m_Thread.join();
}

void UdpMeter::Run() {
    std::vector<pollfd> fds;
    // Two entries per link, client side first, so entry k belongs to link k / 2: k = 5 is the
    // relay side of link 2.
    for (const Link& l : m_Links) {
        fds.push_back({l.clientSide, POLLIN, 0});
        fds.push_back({l.relaySide, POLLIN, 0});
    }
    std::vector<std::uint8_t> buf(65536);
    while (m_Running) {
        // The 50 ms timeout lets an idle loop notice that Stop cleared m_Running.
        if (poll(fds.data(), fds.size(), 50) <= 0)
            continue;
        for (std::size_t k = 0; k < fds.size(); ++k) {
            if (!(fds[k].revents & POLLIN))
                continue;
            Link& l = m_Links[k / 2];
            if (k % 2 == 0) { // client to relay
                sockaddr_in from{};
                socklen_t len = sizeof from;
                const ssize_t n = recvfrom(l.clientSide, buf.data(), buf.size(), 0,
                                           reinterpret_cast<sockaddr*>(&from), &len);
                if (n < 0)
                    continue;
                // The latest sender replaces the earlier one, so answers follow a client that
                // changes its port.
                std::memcpy(l.clientAddress, &from, sizeof from);
                l.clientKnown = true;
                send(l.relaySide, buf.data(), static_cast<std::size_t>(n), 0);
            } else { // relay to client
                const ssize_t n = recv(l.relaySide, buf.data(), buf.size(), 0);
                // Until the client has spoken there is no address to answer, so the datagram is
                // dropped and not counted.
                if (n < 0 || !l.clientKnown)
                    continue;
                sendto(l.clientSide, buf.data(), static_cast<std::size_t>(n), 0,
                       reinterpret_cast<const sockaddr*>(l.clientAddress), sizeof(sockaddr_in));
                std::lock_guard lock(m_Mutex);
                l.received.push_back({Clock::now(), static_cast<std::uint32_t>(n)});
            }
        }
    }
}

std::uint64_t UdpMeter::BytesReceived(int i, Clock::time_point from, Clock::time_point to) const {
    std::lock_guard lock(m_Mutex);
    std::uint64_t sum = 0;
    // The window is half-open, so adjacent windows never count a datagram twice.
    for (const Datagram& d : m_Links[static_cast<std::size_t>(i)].received)
        if (d.at >= from && d.at < to)
            sum += d.bytes;
    return sum;
}

std::uint64_t UdpMeter::DatagramsReceived(int i, Clock::time_point from, Clock::time_point to) const {
    std::lock_guard lock(m_Mutex);
    std::uint64_t count = 0;
    for (const Datagram& d : m_Links[static_cast<std::size_t>(i)].received)
        count += d.at >= from && d.at < to;
    return count;
}

} // namespace bench
