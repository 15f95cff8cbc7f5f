// LossyLink: a loopback UDP proxy between one game and the relay that behaves like a poor mobile
// link: each datagram, either way, is held back by a delay (40 ms by default) plus a uniform jitter
// (20 ms wide, so datagrams may overtake each other), and a share of them (2 %) is dropped. It
// serves the first address that sends to it, runs on a thread of its own, holds at most
// kMaxQueued datagrams in flight, and stops when destroyed. Seeded: a run drops the same ones.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <queue>
#include <random>
#include <thread>
#include <vector>

namespace roomgames {

struct LinkSettings {
    double delayMs = 40.0;  ///< each way
    double jitterMs = 20.0; ///< width of the uniform spread about the delay
    double loss = 0.02;     ///< share of datagrams dropped, each way
    std::uint32_t seed = 7;
};

class LossyLink {
public:
    static constexpr std::size_t kMaxQueued = 4096;

    LossyLink(std::uint16_t upstreamPort, LinkSettings settings = {})
        : m_Settings(settings), m_Random(settings.seed) {
        m_Front = Bound(0);
        m_Back = Bound(0);
        sockaddr_in relay = Loopback(upstreamPort);
        if (m_Back >= 0)
            connect(m_Back, reinterpret_cast<sockaddr*>(&relay), sizeof relay);
        m_Thread = std::thread([this] { Run(); });
    }
    ~LossyLink() {
        m_Running = false;
        if (m_Thread.joinable())
            m_Thread.join();
        for (int fd : {m_Front, m_Back})
            if (fd >= 0)
                close(fd);
    }
    LossyLink(const LossyLink&) = delete;
    LossyLink& operator=(const LossyLink&) = delete;

    /// The port the game connects to instead of the relay's.
    std::uint16_t Port() const {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        getsockname(m_Front, reinterpret_cast<sockaddr*>(&a), &len);
        return ntohs(a.sin_port);
    }
    std::uint64_t Dropped() const { return m_Dropped; }
    std::uint64_t Passed() const { return m_Passed; }

private:
    using Clock = std::chrono::steady_clock;
    struct Datagram {
        Clock::time_point due;
        bool toGame = false;
        std::vector<std::uint8_t> bytes;
        bool operator>(const Datagram& o) const { return due > o.due; }
    };

    static sockaddr_in Loopback(std::uint16_t port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }
    static int Bound(std::uint16_t port) {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = Loopback(port);
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }

    void Take(int fd, bool toGame) {
        std::uint8_t buf[65536];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n =
            recvfrom(fd, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0)
            return;
        if (!toGame) {
            if (!m_HasGame) {
                m_Game = from;
                m_HasGame = true;
            } else if (from.sin_port != m_Game.sin_port || from.sin_addr.s_addr != m_Game.sin_addr.s_addr) {
                return; // one game per link
            }
        }
        if (m_Chance(m_Random) < m_Settings.loss || m_Queue.size() >= kMaxQueued) {
            ++m_Dropped;
            return;
        }
        const double ms = m_Settings.delayMs + (m_Chance(m_Random) - 0.5) * m_Settings.jitterMs;
        m_Queue.push({Clock::now() + std::chrono::microseconds(static_cast<std::int64_t>(ms * 1000.0)),
                      toGame, std::vector<std::uint8_t>(buf, buf + n)});
    }

    void Run() {
        while (m_Running) {
            pollfd fds[2] = {{m_Front, POLLIN, 0}, {m_Back, POLLIN, 0}};
            poll(fds, 2, 1);
            if (fds[0].revents & POLLIN)
                Take(m_Front, false);
            if (fds[1].revents & POLLIN)
                Take(m_Back, true);
            const auto now = Clock::now();
            while (!m_Queue.empty() && m_Queue.top().due <= now) {
                const Datagram& d = m_Queue.top();
                if (d.toGame)
                    sendto(m_Front, d.bytes.data(), d.bytes.size(), 0,
                           reinterpret_cast<const sockaddr*>(&m_Game), sizeof m_Game);
                else
                    send(m_Back, d.bytes.data(), d.bytes.size(), 0);
                ++m_Passed;
                m_Queue.pop();
            }
        }
    }

    LinkSettings m_Settings;
    std::mt19937 m_Random;
    std::uniform_real_distribution<double> m_Chance{0.0, 1.0};
    int m_Front = -1, m_Back = -1;
    sockaddr_in m_Game{};
    bool m_HasGame = false;
    std::priority_queue<Datagram, std::vector<Datagram>, std::greater<>> m_Queue;
    std::atomic<bool> m_Running{true};
    std::atomic<std::uint64_t> m_Dropped{0}, m_Passed{0};
    std::thread m_Thread;
};

} // namespace roomgames
