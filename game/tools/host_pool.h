// HostPool: runs the matches of a relay node's rooms. The relay tells it of each new room (on the
// relay's thread: the request is only queued); a small pool of threads each runs its share of the
// rooms, every room in an engine of its own (HostedRoom), one frame of each every 1/50 s. With no
// threads the caller runs the frames (Step), as tests do on their own thread.
#pragma once

#include "netservice/relay/server.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class Engine;
}

namespace game {

class HostedRoom;

struct HostPoolSettings {
    std::string relayHost = "127.0.0.1";
    std::uint16_t relayPort = 0; ///< may be set later (SetRelayPort), before the first room
    std::string hostSecret;      ///< the relay's ServerSettings::hostSecret; never logged
    /// Threads running the rooms; 0: the caller runs them with Step().
    int threads = 1;
};

/// What the pool did, for the metrics: rooms now and in all, and the time a thread's pass over
/// its rooms (one frame of each) takes, with the CPU time the threads used.
struct HostStats {
    std::size_t rooms = 0;
    std::uint64_t roomsHosted = 0;
    double passMeanMs = 0.0;
    double passP99Ms = 0.0;
    double cpuSeconds = 0.0;
};

class HostPool final : public netservice::MatchHostProvider {
public:
    using RegisterContent = std::function<void(engine::Engine&)>;

    HostPool(HostPoolSettings settings, RegisterContent registerContent);
    ~HostPool() override; // stops the threads and ends every room
    HostPool(const HostPool&) = delete;
    HostPool& operator=(const HostPool&) = delete;

    void SetRelayPort(std::uint16_t port) { m_Settings.relayPort = port; }
    /// Starts the threads (none with threads = 0).
    void Start();
    void Stop();
    /// threads = 0: one frame of every room, and takes the rooms asked for meanwhile.
    void Step();

    /// threads = 0: the rooms hosted now (tests reach into their engines).
    std::vector<HostedRoom*> Rooms() const;

    void HostRoom(const std::string& version, const std::string& name) override;
    HostStats Stats() const;
    /// Prometheus text lines of Stats() (splashbrawl_host_*).
    static std::string MetricsText(const HostStats& stats);

private:
    struct Worker;
    struct Request {
        std::string version, room;
    };
    /// Takes a waiting request, if any.
    bool Take(Request& out);
    void RunWorker(Worker& worker);
    void Pass(Worker& worker);

    HostPoolSettings m_Settings;
    RegisterContent m_Register;
    mutable std::mutex m_Mutex;
    std::deque<Request> m_Requests;
    std::vector<std::unique_ptr<Worker>> m_Workers;
    std::atomic<bool> m_Running{false};
    std::atomic<std::uint64_t> m_Hosted{0};
    std::atomic<std::uint64_t> m_Seed{1};
};

/// Lets the relay that `engine`'s session may start in this process host its rooms' matches on a
/// pool of one thread here (two windowed copies on one machine, the LAN party, browser copies
/// through its web port): no flags needed.
void HostEmbeddedMatches(engine::Engine& engine, HostPool::RegisterContent registerContent);

} // namespace game
