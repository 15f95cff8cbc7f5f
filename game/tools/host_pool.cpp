// The pool of threads that hosts a node's rooms.
#include "game/tools/host_pool.h"

#include "engine/core/log.h"
#include "game/netview/net_session.h"
#include "game/tools/headless_runner.h"
#include "game/tools/hosted_room.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <sstream>

namespace game {

namespace {
using Clock = std::chrono::steady_clock;
// At one pass per 20 ms frame, 512 samples cover about the last 10 seconds of a thread.
constexpr std::size_t kPassSamples = 512;

// Counts only the calling thread's CPU time, so a difference means something only when both
// readings come from the same thread, as they do in Pass.
double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
} // namespace

// While threads run, the room list belongs to the worker's own thread and has no lock. Other
// threads may read only the figures under statsMutex.
struct HostPool::Worker {
    std::thread thread;
    std::vector<std::unique_ptr<HostedRoom>> rooms;
    // Read by Stats() from other threads.
    mutable std::mutex statsMutex;
    std::vector<double> passMs; // a ring of the last passes
    std::size_t nextPass = 0;
    std::size_t roomCount = 0;
    double cpuSeconds = 0.0;
};

HostPool::HostPool(HostPoolSettings settings, RegisterContent registerContent)
    : m_Settings(std::move(settings)), m_Register(std::move(registerContent)) {
    // With 0 threads there is still one worker, which gives Step() a place to keep its rooms.
    const int workers = std::max(1, m_Settings.threads);
    for (int i = 0; i < workers; ++i)
        m_Workers.push_back(std::make_unique<Worker>());
}

HostPool::~HostPool() {
    // The threads must be joined before the room lists are touched here. What remains to clear
    // then is the rooms of a pool driven by Step().
    Stop();
    for (auto& w : m_Workers)
        w->rooms.clear();
}

void HostPool::Start() {
    // The thread count is tested first, so a pool without threads never becomes running. The
    // exchange makes a second Start() return without replacing live threads.
    if (m_Settings.threads <= 0 || m_Running.exchange(true))
        return;
    for (auto& w : m_Workers) {
        Worker* worker = w.get();
        worker->thread = std::thread([this, worker] { RunWorker(*worker); });
    }
}

void HostPool::Stop() {
    // One exchange both tells the workers to end and lets a repeated Stop() return at once. A
    // worker sees the flag only between passes, so the join can wait for a pass and its sleep.
    if (!m_Running.exchange(false))
        return;
    for (auto& w : m_Workers)
        if (w->thread.joinable())
            w->thread.join();
}

// Only queues the request. The room is built later in Pass, on the thread that will run it.
void HostPool::HostRoom(const std::string& version, const std::string& name) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Requests.push_back(Request{version, name});
}

bool HostPool::Take(Request& out) {
    // The lock spans the test and the removal, so two workers cannot take the same request.
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Requests.empty())
        return false;
    out = std::move(m_Requests.front());
    m_Requests.pop_front();
    return true;
}

std::vector<HostedRoom*> HostPool::Rooms() const {
    std::vector<HostedRoom*> rooms;
    // Empty for a threaded pool, whose lists change on other threads. The pointers are borrowed: a
    // later Step() destroys rooms that are done.
    if (m_Settings.threads <= 0)
        for (const auto& w : m_Workers)
            for (const auto& r : w->rooms)
                rooms.push_back(r.get());
    return rooms;
}

void HostPool::Step() {
    for (auto& w : m_Workers)
        Pass(*w);
}

void HostPool::Pass(Worker& worker) {
    const auto start = Clock::now();
    const double cpuStart = ThreadCpuSeconds();
    // A new room goes to the thread that holds the fewest (each thread takes one per pass).
    Request request;
    bool fewest = true;
    for (const auto& w : m_Workers) {
        std::lock_guard<std::mutex> lock(w->statsMutex);
        // Ties count as fewest. With room counts 2, 1 and 1, the first worker leaves the request
        // and either of the others may take it.
        fewest = fewest && w->roomCount >= worker.roomCount;
    }
    // The order matters: Take removes the request from the queue, so it must not run for a worker
    // that will not host it.
    if (fewest && Take(request)) {
        HostedRoomSettings s;
        s.relayHost = m_Settings.relayHost;
        s.relayPort = m_Settings.relayPort;
        s.hostSecret = m_Settings.hostSecret;
        s.version = request.version;
        s.room = request.room;
        s.seed = m_Seed++;
        worker.rooms.push_back(std::make_unique<HostedRoom>(std::move(s), m_Register));
        ++m_Hosted;
    }
    for (auto& room : worker.rooms)
        room->Frame();
    // Checked after the frames, so a room that finishes in this pass is already gone from the
    // count published below.
    std::erase_if(worker.rooms, [](const std::unique_ptr<HostedRoom>& r) { return r->Done(); });
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // Locked only now, so Stats() and the other workers never wait for the rooms' frames.
    std::lock_guard<std::mutex> lock(worker.statsMutex);
    if (worker.passMs.size() < kPassSamples)
        worker.passMs.push_back(ms);
    else
        worker.passMs[worker.nextPass] = ms;
    // The index also advances while the list still grows, so after 512 passes it is back at 0, the
    // oldest sample, which is overwritten next.
    worker.nextPass = (worker.nextPass + 1) % kPassSamples;
    worker.roomCount = worker.rooms.size();
    worker.cpuSeconds += ThreadCpuSeconds() - cpuStart;
}

void HostPool::RunWorker(Worker& worker) {
    const auto frame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kHeadlessFrameTime));
    auto next = Clock::now();
    while (m_Running) {
        Pass(worker);
        // Counted from the last due time, not from now, so small oversleeps do not add up. A 5 ms
        // pass sleeps about 15 ms; a 30 ms pass is 10 ms late, and that delay is dropped.
        next += frame;
        const auto now = Clock::now();
        if (next > now)
            std::this_thread::sleep_until(next);
        else
            next = now; // behind: the rooms run slower rather than in bursts
    }
    worker.rooms.clear(); // engines end on the thread they ran on
}

HostStats HostPool::Stats() const {
    HostStats s;
    s.roomsHosted = m_Hosted;
    std::vector<double> all;
    for (const auto& w : m_Workers) {
        // Each worker is locked in turn, so the totals are not a snapshot of a single instant.
        std::lock_guard<std::mutex> lock(w->statsMutex);
        s.rooms += w->roomCount;
        s.cpuSeconds += w->cpuSeconds;
        all.insert(all.end(), w->passMs.begin(), w->passMs.end());
    }
    // Before the first pass there are no samples to divide by or to index.
    if (!all.empty()) {
        double sum = 0.0;
        for (double v : all)
            sum += v;
        s.passMeanMs = sum / static_cast<double>(all.size());
        std::sort(all.begin(), all.end());
        // With 200 samples this is index 198 of the sorted list, the second largest.
        s.passP99Ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    }
    return s;
}

// Prometheus text format: values that can fall are gauges, running totals are counters, and the
// stat label separates mean from p99.
std::string HostPool::MetricsText(const HostStats& s) {
    std::ostringstream out;
    out << "# HELP splashbrawl_host_rooms Rooms whose match this node hosts now.\n"
        << "# TYPE splashbrawl_host_rooms gauge\nsplashbrawl_host_rooms " << s.rooms << '\n'
        << "# HELP splashbrawl_host_rooms_hosted_total Rooms hosted since the start.\n"
        << "# TYPE splashbrawl_host_rooms_hosted_total counter\nsplashbrawl_host_rooms_hosted_total "
        << s.roomsHosted << '\n'
        << "# HELP splashbrawl_host_step_ms A host thread's pass over its rooms, one frame each.\n"
        << "# TYPE splashbrawl_host_step_ms gauge\n"
        << "splashbrawl_host_step_ms{stat=\"mean\"} " << s.passMeanMs << '\n'
        << "splashbrawl_host_step_ms{stat=\"p99\"} " << s.passP99Ms << '\n'
        << "# HELP splashbrawl_host_cpu_seconds_total CPU time of the host threads.\n"
        << "# TYPE splashbrawl_host_cpu_seconds_total counter\nsplashbrawl_host_cpu_seconds_total "
        << s.cpuSeconds << '\n';
    return out.str();
}

void HostEmbeddedMatches(engine::Engine& engine, HostPool::RegisterContent registerContent) {
    // Each call of this callback builds its own one-thread pool from a copy of the content
    // function, starts it and hands its ownership to the caller.
    net::NetSession::Of(engine).SetMatchHosting(
        [registerContent = std::move(registerContent)](std::uint16_t port, const std::string& secret) {
            HostPoolSettings settings;
            settings.relayPort = port;
            settings.hostSecret = secret;
            settings.threads = 1;
            auto pool = std::make_unique<HostPool>(std::move(settings), registerContent);
            pool->Start();
            return std::unique_ptr<netservice::MatchHostProvider>(std::move(pool));
        });
}

} // namespace game
