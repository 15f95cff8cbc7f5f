// Relay soak: thousands of real clients on loopback joining, streaming, sending numbered reliable
// calls, leaving and reconnecting in waves, first against one relay node, then against a
// three-node cluster around a redis-server it starts itself. Reports each node's resident memory
// after the warm-up and at the end, reliable calls lost (a gap in a sender's numbers as seen by a
// member that stayed in the room), and connections refused or failed.
//
// relay_soak --relay PATH [--minutes M] [--clients N] [--threads T]   (M minutes per phase)
#include "bench_flags.h"
#include "bench_processes.h"
#include "netservice/client/client.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using namespace netservice;
using namespace relaybench;
using Clock = std::chrono::steady_clock;

struct Options {
    std::string relay;
    double minutes = 5;
    int clients = 2000;
    int threads = 4;
    double waveSeconds = 20; // every wave a third of the clients leave and come back
};

struct Totals {
    std::atomic<std::uint64_t> sent{0}, received{0}, lost{0}, refused{0}, failed{0}, dropped{0}, joins{0};
};

// One soak client: connects, matches (random join, else a new room of five), owns one object,
// sends a numbered reliable call to the others every 200 ms and streams its state at 10 Hz.
struct SoakClient : Listener {
    Client client;
    ClientSettings cfg;
    Totals* totals = nullptr;
    std::int32_t key = 0; // unique per connection, carried in each call
    std::int32_t seq = 0;
    ViewId view = kNoView;
    Clock::time_point nextCall{}, reconnectAt{};
    bool wantOnline = true;
    std::map<std::int32_t, std::int32_t> lastSeen; // sender key -> last number, this room
    static std::atomic<std::int32_t> nextKey;

    SoakClient() { client.SetListener(this); }
    void OnConnected() override {
        key = nextKey++;
        client.JoinRandomRoom();
    }
    void OnConnectFailed(DisconnectCause c) override {
        (c == DisconnectCause::ServerFull || c == DisconnectCause::ConnectFlood ||
                 c == DisconnectCause::TooManyFromAddress
             ? totals->refused
             : totals->failed)++;
        reconnectAt = Clock::now() + std::chrono::seconds(1);
    }
    void OnDisconnected(DisconnectCause) override {
        if (wantOnline) // not one of the wave's own departures
            totals->dropped++;
        reconnectAt = Clock::now() + std::chrono::milliseconds(500 + std::rand() % 1500);
    }
    void OnJoinFailed(JoinKind kind, JoinError e) override {
        if (kind == JoinKind::Random && e == JoinError::NoOpenRoom) {
            RoomOptions o;
            o.capacity = 5;
            o.emptyRoomTtlMs = 1000;
            client.CreateRoom("", o);
        } else {
            client.JoinRandomRoom();
        }
    }
    void OnJoinedRoom() override {
        totals->joins++;
        lastSeen.clear();
        seq = 0;
        view = client.Instantiate("Soak", {}, {});
        client.ObserveView(view, [this](StreamWriter& w) { w << Value(Vec3{1, 2, 3}) << Value(seq); });
    }
    void OnRpc(ViewId, const std::string& name, const Values& args, PlayerId) override {
        if (name != "Seq" || args.size() != 2)
            return;
        totals->received++;
        std::int32_t from = args[0].Or<std::int32_t>(0), n = args[1].Or<std::int32_t>(0);
        auto it = lastSeen.find(from);
        if (it != lastSeen.end() && n > it->second + 1)
            totals->lost += static_cast<std::uint64_t>(n - it->second - 1);
        lastSeen[from] = n;
    }
    void Tick(Clock::time_point now) {
        ConnectionState st = client.State();
        if (st == ConnectionState::Disconnected) {
            if (wantOnline && now >= reconnectAt)
                client.Connect(cfg);
        } else if (!wantOnline && st == ConnectionState::Connected) {
            client.Disconnect();
        }
        client.Service();
        if (client.InRoom() && view != kNoView && now >= nextCall) {
            nextCall = now + std::chrono::milliseconds(200);
            client.Rpc(view, "Seq", RpcTarget::Others, false, {Value(key), Value(++seq)});
            totals->sent++;
        }
    }
};
std::atomic<std::int32_t> SoakClient::nextKey{1};

struct PhaseResult {
    std::vector<double> rssStart, rssEnd;
    std::uint64_t sent = 0, received = 0, lost = 0, refused = 0, failed = 0, dropped = 0, joins = 0;
};

// Runs the clients against the given node ports for `seconds`; samples memory after warm-up.
PhaseResult RunPhase(const Options& o, const std::vector<std::uint16_t>& ports,
                     const std::vector<pid_t>& pids, double seconds) {
    Totals totals;
    std::vector<std::unique_ptr<SoakClient>> clients;
    for (int i = 0; i < o.clients; ++i) {
        auto c = std::make_unique<SoakClient>();
        c->totals = &totals;
        c->cfg.host = "127.0.0.1";
        c->cfg.port = ports[static_cast<std::size_t>(i) % ports.size()];
        c->cfg.gameVersion = "soak";
        c->cfg.sendRate = 10;
        c->cfg.peerTimeoutMs = 5000;
        // Clients come online over the first few seconds rather than all at once.
        c->reconnectAt = Clock::now() + std::chrono::milliseconds(i * 4);
        clients.push_back(std::move(c));
    }
    std::atomic<bool> stop{false};
    auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < o.threads; ++t)
        threads.emplace_back([&, t] {
            while (!stop) {
                auto now = Clock::now();
                double elapsed = std::chrono::duration<double>(now - start).count();
                auto wave = static_cast<int>(elapsed / o.waveSeconds);
                double inWave = elapsed - wave * o.waveSeconds;
                for (std::size_t i = static_cast<std::size_t>(t); i < clients.size();
                     i += static_cast<std::size_t>(o.threads)) {
                    // This wave's third is offline for the first quarter of the wave.
                    clients[i]->wantOnline =
                        !(wave > 0 && static_cast<int>(i % 3) == wave % 3 && inWave < o.waveSeconds / 4);
                    clients[i]->Tick(now);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    PhaseResult r;
    double warmup = std::min(60.0, seconds / 4);
    std::this_thread::sleep_for(std::chrono::duration<double>(warmup));
    for (pid_t p : pids)
        r.rssStart.push_back(ResidentMiB(p));
    // A line a minute, so that growth can be told from a plateau.
    for (double left = seconds - warmup; left > 0; left -= 60) {
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(60.0, left)));
        std::printf("soak: %.0f s, resident", seconds - std::max(0.0, left - 60));
        for (pid_t p : pids)
            std::printf(" %.1f", ResidentMiB(p));
        std::printf(" MiB\n");
        std::fflush(stdout);
    }
    for (pid_t p : pids)
        r.rssEnd.push_back(ResidentMiB(p));
    stop = true;
    for (auto& th : threads)
        th.join();
    for (auto& c : clients)
        c->client.Disconnect();
    r.sent = totals.sent, r.received = totals.received, r.lost = totals.lost, r.refused = totals.refused;
    r.failed = totals.failed, r.dropped = totals.dropped, r.joins = totals.joins;
    return r;
}

void Print(const char* phase, const PhaseResult& r) {
    for (std::size_t i = 0; i < r.rssStart.size(); ++i)
        std::printf("soak %s node %zu: resident %.1f MiB after warm-up, %.1f MiB at the end\n", phase, i,
                    r.rssStart[i], r.rssEnd[i]);
    std::printf("soak %s: %llu joins, %llu reliable calls sent, %llu received, %llu lost, %llu connections "
                "refused, %llu failed, %llu dropped\n",
                phase, static_cast<unsigned long long>(r.joins), static_cast<unsigned long long>(r.sent),
                static_cast<unsigned long long>(r.received), static_cast<unsigned long long>(r.lost),
                static_cast<unsigned long long>(r.refused), static_cast<unsigned long long>(r.failed),
                static_cast<unsigned long long>(r.dropped));
    std::fflush(stdout);
}

// The limits that thousands of clients from one address need.
std::vector<std::string> NodeArgs(const Options& o) {
    return {"--max-peers-per-address",
            "20000",
            "--max-connects-per-second",
            "5000",
            "--max-connects-per-address-per-second",
            "5000",
            "--max-clients",
            std::to_string(o.clients + 500)};
}
} // namespace

int main(int argc, char** argv) {
    Options o;
    ReadFlags(argc, argv,
              {{"--relay", &o.relay},
               {"--minutes", &o.minutes},
               {"--clients", &o.clients},
               {"--threads", &o.threads}});
    if (o.relay.empty()) {
        std::fprintf(stderr, "usage: relay_soak --relay PATH [--minutes M] [--clients N] [--threads T]\n");
        return 2;
    }
    // One socket per client.
    RaiseOpenFileLimit();
    double seconds = o.minutes * 60;

    std::printf("soak: %d clients, %.1f min against one node, then %.1f min against three\n", o.clients,
                o.minutes, o.minutes);
    LocalCluster one;
    one.Start(o.relay, 1, false, NodeArgs(o));
    PhaseResult a = RunPhase(o, one.ports, one.nodes, seconds);
    one.Stop();
    Print("one-node", a);

    LocalCluster three;
    three.Start(o.relay, 3, true, NodeArgs(o));
    PhaseResult b = RunPhase(o, three.ports, three.nodes, seconds);
    three.Stop();
    Print("three-node", b);
    return a.lost + b.lost == 0 ? 0 : 1;
}
