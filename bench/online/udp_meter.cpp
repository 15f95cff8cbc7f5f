// Counting and shaping UDP forwarder (see udp_meter.h).
#include "udp_meter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace bench {

namespace {

// Takes the port in host byte order and stores it in network order; port 0 makes bind choose a
// free one.
sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

constexpr int kIdlePollMs = 50;

} // namespace

// A link that fails to set up clears m_Ok and keeps port 0, while the remaining links are still
// tried. Whatever sockets it did open stay in the link for the destructor to close.
UdpMeter::UdpMeter(std::uint16_t relayPort, int clients) : m_Links(static_cast<std::size_t>(clients)) {
    static_assert(sizeof(Link::clientAddress) >= sizeof(sockaddr_in));
    for (Link& l : m_Links) {
        l.clientSide = socket(AF_INET, SOCK_DGRAM, 0);
        l.relaySide = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in any = Loopback(0);
        const sockaddr_in relay = Loopback(relayPort);
        socklen_t len = sizeof any;
        // After bind, getsockname overwrites `any` with the port the kernel picked. Connecting the
        // relay side fixes its peer, so Deliver can use send without an address and recv yields
        // only the relay's datagrams.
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

// The thread must be joined before the descriptors it polls are closed.
UdpMeter::~UdpMeter() {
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

// The forwarding thread reads the shaping without a lock, so it must be set before that thread
// runs.
void UdpMeter::SetShaping(int i, const Shaping& shaping) {
    m_Links[static_cast<std::size_t>(i)].shaping = shaping;
}

void UdpMeter::Start() {
    // A second Start must not assign to a std::thread that is still joinable, which would
    // terminate the program.
    if (m_Running.exchange(true))
        return;
    m_Thread = std::thread([this] { Run(); });
}

// Can be called repeatedly. The join may wait for a poll in progress to time out, up to
// kIdlePollMs.
void UdpMeter::Stop() {
    m_Running = false;
    if (m_Thread.joinable())
        m_Thread.join();
}

void UdpMeter::Deliver(Link& l, bool toRelay, const std::uint8_t* data, std::size_t n) {
    if (toRelay) {
        send(l.relaySide, data, n, 0);
        return;
    }
    // Until the client has sent something there is no address to answer, so the datagram is
    // dropped and not counted.
    if (!l.clientKnown)
        return;
    sendto(l.clientSide, data, n, 0, reinterpret_cast<const sockaddr*>(l.clientAddress), sizeof(sockaddr_in));
    std::lock_guard lock(m_Mutex);
    l.received.push_back({Clock::now(), static_cast<std::uint32_t>(n)});
}

void UdpMeter::Pass(Link& l, bool toRelay, const std::uint8_t* data, std::size_t n) {
    const Shaping& s = l.shaping;
    if (s.loss > 0.0 && std::uniform_real_distribution<double>(0.0, 1.0)(m_Random) < s.loss)
        return;
    // With delay 40 and jitter 20 the result lies between 30 and 50 ms. With delay 5 and jitter 20
    // it can fall to -5, and anything at or below zero is delivered at once.
    const double ms = s.delayMs + (s.jitterMs > 0.0 ? std::uniform_real_distribution<double>(
                                                          -0.5 * s.jitterMs, 0.5 * s.jitterMs)(m_Random)
                                                    : 0.0);
    if (ms <= 0.0) {
        Deliver(l, toRelay, data, n);
        return;
    }
    const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double, std::milli>(ms));
    // The bytes are copied because Run reuses its buffer for the next datagram.
    l.held.push_back({due, toRelay, std::vector<std::uint8_t>(data, data + n)});
}

int UdpMeter::DeliverDue(int idle) {
    const auto now = Clock::now();
    auto next = now + std::chrono::milliseconds(idle);
    for (Link& l : m_Links) {
        // In the order they fall due (jitter lets a later datagram overtake an earlier one).
        std::sort(l.held.begin(), l.held.end(), [](const Held& a, const Held& b) { return a.due < b.due; });
        std::size_t k = 0;
        for (; k < l.held.size() && l.held[k].due <= now; ++k)
            Deliver(l, l.held[k].toRelay, l.held[k].bytes.data(), l.held[k].bytes.size());
        l.held.erase(l.held.begin(), l.held.begin() + static_cast<std::ptrdiff_t>(k));
        if (!l.held.empty())
            next = std::min(next, l.held.front().due);
    }
    // Rounded up so that poll does not wake just before the due time: 0.4 ms left becomes 1, where
    // truncation would give 0 and a busy loop.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
    return static_cast<int>(std::clamp<long long>(wait, 0, idle));
}

// Descriptors go in pairs, so entry k belongs to link k / 2 and even entries are client sides:
// entry 5 is the relay side of link 2.
void UdpMeter::Run() {
    std::vector<pollfd> fds;
    for (const Link& l : m_Links) {
        fds.push_back({l.clientSide, POLLIN, 0});
        fds.push_back({l.relaySide, POLLIN, 0});
    }
    // Larger than any UDP payload over IPv4, so no datagram is cut short.
    std::vector<std::uint8_t> buf(65536);
    while (m_Running) {
        const int wait = DeliverDue(kIdlePollMs);
        // A timeout also leads back to DeliverDue, which is how held datagrams leave on a quiet
        // link.
        if (poll(fds.data(), fds.size(), wait) <= 0)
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
                // Refreshed with every datagram, so answers go to the address that sent last.
                std::memcpy(l.clientAddress, &from, sizeof from);
                l.clientKnown = true;
                {
                    // Logged before Pass, so datagrams lost to shaping still count as sent. The
                    // lock guards the lists against the counting methods on other threads.
                    std::lock_guard lock(m_Mutex);
                    l.sent.push_back({Clock::now(), static_cast<std::uint32_t>(n)});
                }
                Pass(l, true, buf.data(), static_cast<std::size_t>(n));
            } else { // relay to client
                const ssize_t n = recv(l.relaySide, buf.data(), buf.size(), 0);
                // Zero is a valid empty datagram and is forwarded; only errors are skipped.
                if (n >= 0)
                    Pass(l, false, buf.data(), static_cast<std::size_t>(n));
            }
        }
    }
}

// Callers hold m_Mutex. The end is exclusive, so adjoining windows never count a datagram twice.
// Payloads of 100 and 250 inside the window give 350 with `bytes`, otherwise 2.
std::uint64_t UdpMeter::Sum(const std::vector<Datagram>& list, Clock::time_point from, Clock::time_point to,
                            bool bytes) {
    std::uint64_t sum = 0;
    for (const Datagram& d : list)
        if (d.at >= from && d.at < to)
            sum += bytes ? d.bytes : 1u;
    return sum;
}

std::uint64_t UdpMeter::BytesReceived(int i, Clock::time_point from, Clock::time_point to) const {
    std::lock_guard lock(m_Mutex);
    return Sum(m_Links[static_cast<std::size_t>(i)].received, from, to, true);
}

std::uint64_t UdpMeter::DatagramsReceived(int i, Clock::time_point from, Clock::time_point to) const {
    std::lock_guard lock(m_Mutex);
    return Sum(m_Links[static_cast<std::size_t>(i)].received, from, to, false);
}

std::uint64_t UdpMeter::BytesSent(int i, Clock::time_point from, Clock::time_point to) const {
    std::lock_guard lock(m_Mutex);
    return Sum(m_Links[static_cast<std::size_t>(i)].sent, from, to, true);
}

std::uint64_t UdpMeter::DatagramsSent(int i, Clock::time_point from, Clock::time_point to) const {
    std::lock_guard lock(m_Mutex);
    return Sum(m_Links[static_cast<std::size_t>(i)].sent, from, to, false);
}

} // namespace bench
