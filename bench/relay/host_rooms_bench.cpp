// Hosted rooms on one host thread. A relay on loopback (on a thread of its own) hosts every room
// through a HostPool with no threads of its own: this program's main thread runs its passes (one
// frame of every room) at 50 Hz, as a host thread does. Each room is a real HostedRoom that has
// connected to the relay, proved the secret and taken the room, in an arena with five fighters:
// one stand-in player by default (a bare netservice client on a third thread, which tells a
// profile, finds its fighter and steers it in a slow circle as a game does, 8 ticks every 3 ticks)
// and four of the host's bots, whose brains cost the host more than a player's steering does.
// For N rooms (fresh ones for each N: 1, then doubling, then a bisection), the pass time is
// measured once every room has been in its arena with its five fighters; the largest N whose pass
// p99 stays under 20 ms is
//   host_rooms_per_core   rooms of five fighters one host thread keeps in real time
// beside the same run's single-room pass (the baseline), and the memory a room takes,
//   host_room_mib         resident memory per hosted room at the largest N measured.
// The passes that take in a new room (its engine and content are made then) are timed apart.
#include "bench_flags.h"
#include "content/register.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/app/game.h"
#include "game/match/character.h"
#include "game/net/multiplayer_scene.h"
#include "game/tools/host_pool.h"
#include "game/tools/hosted_room.h"
#include "measure.h"
#include "netservice/client/client.h"
#include "netservice/relay/server.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using bench::Clock;
using namespace relaybench;

constexpr const char* kSecret = "host-rooms-bench-secret";
constexpr double kPassBudgetMs = 20.0; // one frame at 50 Hz
constexpr auto kFrame = std::chrono::microseconds(20000);

struct Options {
    int players = 1;      // stand-in players per room; the host's bots make up five fighters
    int maxRooms = 512;   // the cap of the growth
    int firstRooms = 16;  // rooms of the first step after the single-room baseline
    double seconds = 3.0; // measured passes of each step, in seconds of 50 Hz
    double settle = 1.0;  // seconds run after every room is in its arena, before measuring
    double readyLimit =
        20;         // seconds a step may take to bring its rooms into their arenas, and 1 s a 25 rooms
    int refine = 2; // bisection steps between the last N that held and the first that did not
    int only = 0;   // > 0: measure this many rooms once, no baseline and no growth (profiling)
};

double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// ---------------------------------------------------------------------------------------------
// A stand-in player: joins its room, tells a profile, steers its fighter once it exists
// ---------------------------------------------------------------------------------------------

struct StandIn : netservice::Listener {
    netservice::Client client;
    std::string room;
    bool creator = false;
    bool retry = false;
    Clock::time_point retryAt{};
    netservice::ViewId fighter = netservice::kNoView;
    std::uint32_t tick = 0;
    float phase = 0.0f;

    StandIn() { client.SetListener(this); }
    void Ask() {
        if (creator) {
            netservice::RoomOptions o;
            o.capacity = 16;
            o.emptyRoomTtlMs = 3000;
            o.playerTtlMs = 5000;
            o.publishUserId = true;
            client.CreateRoom(room, o);
        } else {
            client.JoinRoom(room);
        }
    }
    void OnConnected() override {
        client.SendProfile("StandIn", "");
        Ask();
    }
    void OnJoinFailed(netservice::JoinKind, netservice::JoinError) override {
        retry = true;
        retryAt = Clock::now() + std::chrono::milliseconds(200);
    }
    void OnObjectCreated(const netservice::ObjectInfo& info) override {
        const std::int32_t* player = info.data.empty() ? nullptr : info.data[0].Get<std::int32_t>();
        if (info.templateName == game::MultiplayerScene::kPlayerTemplate && player &&
            *player == client.LocalPlayer() && !info.viewIds.empty())
            fighter = info.viewIds[0];
    }
    /// One frame of the player: three physics ticks of steering go out every third frame.
    void Frame() {
        if (retry && Clock::now() >= retryAt) {
            retry = false;
            Ask();
        }
        client.Service();
        if (fighter == netservice::kNoView || !client.InRoom())
            return;
        ++tick;
        if (tick % 3 != 0)
            return;
        std::vector<std::uint8_t> inputs;
        for (std::uint32_t k = tick - 7; k <= tick; ++k) {
            const float a = phase + 0.02f * static_cast<float>(k);
            inputs.push_back(
                static_cast<std::uint8_t>(static_cast<std::int8_t>(std::lround(60.0f * std::cos(a)))));
            inputs.push_back(
                static_cast<std::uint8_t>(static_cast<std::int8_t>(std::lround(60.0f * std::sin(a)))));
        }
        client.Steer(fighter, tick, inputs, false);
    }
};

/// The stand-ins of every room, serviced at 50 Hz on a thread of their own.
class StandIns {
public:
    StandIns(std::uint16_t port, int rooms, int perRoom) {
        for (int r = 0; r < rooms; ++r)
            for (int p = 0; p < perRoom; ++p) {
                auto s = std::make_unique<StandIn>();
                s->room = "bench-" + std::to_string(r);
                s->creator = p == 0;
                s->phase = static_cast<float>(r * 7 + p);
                m_Players.push_back(std::move(s));
            }
        m_Port = port;
        m_Thread = std::thread([this] { Run(); });
    }
    ~StandIns() {
        m_Running = false;
        m_Thread.join();
    }

private:
    void Run() {
        netservice::ClientSettings settings;
        settings.port = m_Port;
        settings.gameVersion = "bench.1";
        // Creators first; the others join by name once their room exists (they retry until then).
        std::size_t connected = 0;
        auto next = Clock::now();
        while (m_Running) {
            // A few connections a frame keeps under the relay's connection rate.
            for (int k = 0; k < 8 && connected < m_Players.size(); ++k)
                m_Players[connected++]->client.Connect(settings);
            for (auto& p : m_Players)
                p->Frame();
            next += kFrame;
            if (next > Clock::now())
                std::this_thread::sleep_until(next);
            else
                next = Clock::now();
        }
        for (auto& p : m_Players)
            p->client.Disconnect();
        for (int k = 0; k < 10; ++k)
            for (auto& p : m_Players)
                p->client.Service();
    }

    std::vector<std::unique_ptr<StandIn>> m_Players;
    std::uint16_t m_Port = 0;
    std::thread m_Thread;
    std::atomic<bool> m_Running{true};
};

// ---------------------------------------------------------------------------------------------
// One step: N fresh rooms, brought into their arenas, then measured
// ---------------------------------------------------------------------------------------------

/// A room is in its arena with all its fighters.
bool InArena(game::HostedRoom& room, int& fighters, int& alive) {
    engine::Engine& eng = room.Engine();
    const engine::Scene* active = eng.Scenes().ActiveScene();
    fighters = alive = 0;
    if (!active || active->Name().rfind(game::Game::kLevelPrefix, 0) != 0)
        return false;
    for (const game::Character* c : eng.FindObjectsOfType<game::Character>()) {
        ++fighters;
        alive += !c->IsDead();
    }
    return fighters >= 5;
}

struct StepResult {
    int rooms = 0;
    bool ready = false;
    double readySeconds = 0.0;
    bench::Spread pass; // ms
    double p99 = 0.0, max = 0.0;
    double cpuPerPassMs = 0.0;
    double aliveMean = 0.0; // fighters alive per room over the window
    double roomMiB = 0.0;   // resident memory the step's rooms added, per room
    double intakeMs = 0.0;  // median pass that took in a new room
};

StepResult RunStep(int rooms, const Options& o) {
    StepResult r;
    r.rooms = rooms;
    malloc_trim(0); // what the last step freed goes back, so that the growth is this step's
    const double residentBefore = ResidentMiB();
    netservice::ServerSettings settings;
    settings.port = 0;
    settings.hostSecret = kSecret;
    settings.maxClients = 8000;
    settings.maxPeersPerAddress = 8000;
    settings.maxConnectsPerSecond = 2000;
    settings.maxConnectsPerAddressPerSecond = 2000;
    game::HostPoolSettings hostSettings;
    hostSettings.hostSecret = kSecret;
    hostSettings.threads = 0; // this thread is the host thread
    game::HostPool pool(hostSettings, content::RegisterAll);
    netservice::RelayServer relay(settings);
    relay.SetHostProvider(&pool);
    if (!relay.Start()) {
        std::fprintf(stderr, "host rooms bench: the relay did not start\n");
        return r;
    }
    pool.SetRelayPort(relay.Port());
    relay.RunOnThread();
    {
        StandIns players(relay.Port(), rooms, o.players);
        const auto start = Clock::now();
        auto next = Clock::now();
        const auto pace = [&] {
            next += kFrame;
            if (next > Clock::now())
                std::this_thread::sleep_until(next);
            else
                next = Clock::now();
        };
        // Until every room has been in its arena with its five fighters (the rooms come one a
        // pass, then search, then load; the first ones may have lost a fighter by the time the
        // last one is there). Passes that take in a new room are timed apart.
        std::set<std::string> arrived;
        std::vector<double> intakeMs;
        std::size_t roomsBefore = 0;
        while (bench::SecondsSince(start) < o.readyLimit + rooms / 25.0) {
            const auto t0 = Clock::now();
            pool.Step();
            const double ms = bench::MsSince(t0);
            const auto hosted = pool.Rooms();
            if (hosted.size() > roomsBefore)
                intakeMs.push_back(ms);
            roomsBefore = hosted.size();
            int fighters = 0, alive = 0;
            for (game::HostedRoom* room : hosted)
                if (!arrived.count(room->Room()) && InArena(*room, fighters, alive))
                    arrived.insert(room->Room());
            if (static_cast<int>(arrived.size()) == rooms) {
                r.ready = true;
                break;
            }
            pace();
        }
        r.intakeMs = bench::Median(intakeMs);
        r.readySeconds = bench::SecondsSince(start);
        if (r.ready) {
            for (int k = 0; k < static_cast<int>(o.settle * 50.0); ++k) {
                pool.Step();
                pace();
            }
            const int passes = std::max(10, static_cast<int>(o.seconds * 50.0));
            std::vector<double> ms;
            double cpu = 0.0, alive = 0.0;
            for (int k = 0; k < passes; ++k) {
                const auto t0 = Clock::now();
                const double c0 = ThreadCpuSeconds();
                pool.Step();
                ms.push_back(bench::MsSince(t0));
                cpu += ThreadCpuSeconds() - c0;
                if (k % 25 == 0) {
                    int fighters = 0, a = 0, total = 0;
                    for (game::HostedRoom* room : pool.Rooms()) {
                        InArena(*room, fighters, a);
                        total += a;
                    }
                    alive += static_cast<double>(total) / rooms;
                }
                pace();
            }
            r.pass = bench::SpreadOf(ms);
            r.p99 = bench::Percentile(ms, 0.99);
            r.max = *std::max_element(ms.begin(), ms.end());
            r.cpuPerPassMs = cpu * 1e3 / passes;
            r.aliveMean = alive / ((passes + 24) / 25);
            r.roomMiB = (ResidentMiB() - residentBefore) / rooms;
        }
    }
    relay.Stop();
    return r;
}

void Print(const StepResult& r) {
    if (!r.ready) {
        std::printf("%4d rooms: not all in their arenas after %.0f s\n", r.rooms, r.readySeconds);
        return;
    }
    std::printf("%4d rooms: pass median %.2f ms, p95 %.2f ms, p99 %.2f ms, max %.2f ms, CPU %.2f ms a pass "
                "(%.3f ms a room), %.1f fighters alive a room, %.1f MiB a room, ready in %.1f s; a pass that "
                "takes in a "
                "new room %.1f ms\n",
                r.rooms, r.pass.median, r.pass.p95, r.p99, r.max, r.cpuPerPassMs, r.cpuPerPassMs / r.rooms,
                r.aliveMean, r.roomMiB, r.readySeconds, r.intakeMs);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    ReadFlags(argc, argv,
              {{"--players", &o.players},
               {"--max-rooms", &o.maxRooms},
               {"--first-rooms", &o.firstRooms},
               {"--seconds", &o.seconds},
               {"--settle", &o.settle},
               {"--ready-limit", &o.readyLimit},
               {"--refine", &o.refine},
               {"--only", &o.only}});
    o.players = std::clamp(o.players, 1, 4);
    engine::SetLogLevel(engine::LogLevel::Error);

    std::printf(
        "hosted rooms on one thread, %d stand-in player(s) and %d bot(s) a room, %.1f s measured a step\n",
        o.players, 5 - o.players, o.seconds);
    if (o.only > 0) {
        Print(RunStep(o.only, o));
        return 0;
    }
    const StepResult single = RunStep(1, o);
    Print(single);
    if (!single.ready) {
        std::fprintf(stderr, "host rooms bench: the single room never reached its arena\n");
        return 1;
    }
    // Doubling until a step misses the budget (or the cap), then bisection between the two.
    int held = 1, missed = 0;
    StepResult largest = single; // the largest step measured, for the memory a room takes
    StepResult heldStep = single;
    for (int n = std::max(2, o.firstRooms); n <= o.maxRooms; n *= 2) {
        const StepResult r = RunStep(n, o);
        Print(r);
        if (r.ready)
            largest = r;
        if (!r.ready || r.p99 >= kPassBudgetMs) {
            missed = n;
            break;
        }
        held = n;
        heldStep = r;
    }
    for (int k = 0; k < o.refine && missed > held + 1; ++k) {
        const int n = (held + missed) / 2;
        const StepResult r = RunStep(n, o);
        Print(r);
        if (!r.ready || r.p99 >= kPassBudgetMs)
            missed = n;
        else {
            held = n;
            heldStep = r;
        }
    }
    if (missed == 0)
        std::printf("the cap of %d rooms held: the figure is a lower bound\n", o.maxRooms);
    std::printf(
        "baseline: one room alone, pass median %.3f ms (CPU %.3f ms); %d rooms held the %.0f ms p99 budget "
        "(pass p99 %.2f ms), at %.3f ms of CPU a room: %.2f x the single room's pass a room\n",
        single.pass.median, single.cpuPerPassMs, held, kPassBudgetMs, heldStep.p99,
        heldStep.cpuPerPassMs / held, bench::Ratio(heldStep.cpuPerPassMs / held, single.cpuPerPassMs));
    bench::Figure("host_rooms_per_core", held, "rooms", 0);
    bench::Figure("host_room_mib", largest.roomMiB, "MiB", 1);
    return 0;
}
