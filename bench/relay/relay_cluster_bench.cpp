// Relay cluster benchmark on loopback, in one run:
//  1. Delivered state-stream samples per second of three relay nodes (a cluster around a
//     redis-server) against one node, under the same load: rooms of five real clients each
//     streaming at a high rate. The ratio is relay_cluster_speedup (the core count is printed).
//  2. The added time of a join through a redirect: a client on node A joins a room held by node
//     B (redirect, reconnect, ticket, join) against a client that joins it on B directly;
//     relay_redirect_join_p99_ms is the p99 of the redirected join less the direct join's median.
#include "bench_flags.h"
#include "bench_processes.h"
#include "measure.h"
#include "netservice/client/client.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
using namespace netservice;
using namespace relaybench;
using bench::Clock;

struct Options {
    std::string relay;
    int clients = 3000;
    int threads = 8;
    double rate = 75; // stream samples per second per client: more than one node can relay
    double warmup = 4;
    double seconds = 5;
    int joins = 200;
};

// One member of room "r<k>": the first of the five creates it, the others join it by name (the
// cluster redirects them to wherever it went), retrying until it exists.
struct LoadClient : Listener {
    Client client;
    std::atomic<std::uint64_t>* delivered = nullptr;
    bool counting = false;
    bool creator = false;
    std::string room;
    Clock::time_point retryAt{};
    bool retry = false;
    ClientSettings cfgLater;
    ViewId view = kNoView;
    LoadClient() { client.SetListener(this); }
    void OnConnected() override {
        if (creator) {
            RoomOptions o;
            o.capacity = 5;
            client.CreateRoom(room, o);
        } else {
            client.JoinRoom(room);
        }
    }
    void OnJoinFailed(JoinKind, JoinError) override {
        retry = true;
        retryAt = Clock::now() + std::chrono::milliseconds(50);
    }
    void Tick() {
        if (retry && Clock::now() >= retryAt) {
            retry = false;
            client.JoinRoom(room);
        }
        client.Service();
    }
    void OnJoinedRoom() override {
        view = client.Instantiate("Load", {}, {});
        client.ObserveView(view, [](StreamWriter& w) {
            w << Value(Vec3{1, 2, 3}) << Value(Quat{0, 0, 0, 1});
        });
    }
    void OnStreamSample(ViewId, double, StreamReader&) override {
        if (counting)
            ++*delivered;
    }
};

// Runs the load against the nodes; returns delivered samples per second in the measured window.
double Throughput(const Options& o, const std::vector<std::uint16_t>& ports) {
    std::atomic<std::uint64_t> delivered{0};
    std::vector<std::unique_ptr<LoadClient>> clients;
    for (int i = 0; i < o.clients; ++i) {
        auto c = std::make_unique<LoadClient>();
        c->delivered = &delivered;
        int k = i / 5;
        c->room = "r" + std::to_string(k);
        c->creator = i % 5 == 0;
        ClientSettings cfg;
        cfg.port = ports[static_cast<std::size_t>(k) % ports.size()];
        cfg.gameVersion = "bench";
        cfg.sendRate = o.rate;
        cfg.peerTimeoutMs = 10000;
        cfg.connectTimeoutMs = 10000;
        // Members connect a little after their room's creator.
        if (c->creator)
            c->client.Connect(cfg);
        c->cfgLater = cfg;
        clients.push_back(std::move(c));
    }
    for (auto& c : clients)
        if (!c->creator)
            c->client.Connect(c->cfgLater);
    std::atomic<bool> stop{false}, count{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < o.threads; ++t)
        threads.emplace_back([&, t] {
            while (!stop) {
                bool on = count;
                for (std::size_t i = static_cast<std::size_t>(t); i < clients.size();
                     i += static_cast<std::size_t>(o.threads)) {
                    clients[i]->counting = on;
                    clients[i]->Tick();
                }
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
    std::this_thread::sleep_for(std::chrono::duration<double>(o.warmup));
    count = true;
    auto start = Clock::now();
    std::uint64_t before = delivered;
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    double perSecond = static_cast<double>(delivered - before) / bench::SecondsSince(start);
    stop = true;
    for (auto& th : threads)
        th.join();
    int inRoom = 0;
    for (auto& c : clients)
        inRoom += c->client.InRoom() ? 1 : 0;
    std::printf("  %zu node(s): %d of %d clients in rooms, %.0f samples delivered per second\n", ports.size(),
                inRoom, o.clients, perSecond);
    return perSecond;
}

struct Joiner : Listener {
    Client client;
    bool joined = false, failed = false;
    Joiner() { client.SetListener(this); }
    void OnJoinedRoom() override { joined = true; }
    void OnJoinFailed(JoinKind, JoinError) override { failed = true; }
    void OnDisconnected(DisconnectCause) override { failed = true; }
    void OnConnectFailed(DisconnectCause) override { failed = true; }
    // Services until pred() or timeout; false on timeout.
    template <class P> bool Until(P pred, double seconds = 5) {
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (!pred() && Clock::now() < end) {
            client.Service();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return pred();
    }
};

// Milliseconds from JoinRoom("target") on the node at `port` to the joined-room callback.
double JoinMs(std::uint16_t port) {
    Joiner j;
    ClientSettings cfg;
    cfg.port = port;
    cfg.gameVersion = "bench";
    j.client.Connect(cfg);
    if (!j.Until([&] { return j.client.IsConnected() || j.failed; }))
        return -1;
    auto start = Clock::now();
    j.client.JoinRoom("target");
    if (!j.Until([&] { return j.joined || j.failed; }) || !j.joined)
        return -1;
    double ms = bench::MsSince(start);
    j.client.Disconnect();
    j.Until([&] { return j.client.State() == ConnectionState::Disconnected; }, 1);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    ReadFlags(argc, argv,
              {{"--relay", &o.relay},
               {"--clients", &o.clients},
               {"--threads", &o.threads},
               {"--rate", &o.rate},
               {"--seconds", &o.seconds},
               {"--joins", &o.joins}});
    if (o.relay.empty()) {
        std::fprintf(stderr,
                     "usage: relay_cluster_bench --relay PATH [--clients N] [--threads T] [--rate HZ] "
                     "[--seconds S] [--joins N]\n");
        return 2;
    }
    RaiseOpenFileLimit();
    unsigned cores = std::thread::hardware_concurrency();
    std::vector<std::string> limits = {"--max-peers-per-address",
                                       "20000",
                                       "--max-connects-per-second",
                                       "20000",
                                       "--max-connects-per-address-per-second",
                                       "20000",
                                       "--max-messages-per-second",
                                       "1000"};
    std::printf("relay cluster: %d clients in rooms of 5 streaming at %.0f Hz, %d load threads, %u cores\n",
                o.clients, o.rate, o.threads, cores);
    LocalCluster one;
    one.Start(o.relay, 1, false, limits);
    double single = Throughput(o, one.ports);
    one.Stop();
    LocalCluster three;
    three.Start(o.relay, 3, true, limits);
    double triple = Throughput(o, three.ports);

    // Redirected against direct joins of the room "target" on node 1.
    Joiner owner;
    ClientSettings cfg;
    cfg.port = three.ports[1];
    cfg.gameVersion = "bench";
    owner.client.Connect(cfg);
    owner.Until([&] { return owner.client.IsConnected(); });
    RoomOptions big;
    big.capacity = 64;
    owner.client.CreateRoom("target", big);
    owner.Until([&] { return owner.joined; });
    std::this_thread::sleep_for(std::chrono::milliseconds(1200)); // the record is in the directory
    std::vector<double> direct, redirected;
    for (int i = 0; i < o.joins; ++i) {
        owner.client.Service();
        double d = JoinMs(three.ports[1]);
        double r = JoinMs(three.ports[0]);
        if (d >= 0)
            direct.push_back(d);
        if (r >= 0)
            redirected.push_back(r);
    }
    three.Stop();
    double base = bench::Median(direct);
    std::vector<double> added;
    for (double r : redirected)
        added.push_back(r - base);
    std::printf(
        "  joins: direct p50 %.2f ms p99 %.2f ms; through a redirect p50 %.2f ms p99 %.2f ms (%zu of %d "
        "completed)\n",
        base, bench::Percentile(direct, 0.99), bench::Percentile(redirected, 0.5),
        bench::Percentile(redirected, 0.99), redirected.size(), o.joins);
    bench::Figure("relay_cluster_speedup", bench::Ratio(triple, single), "x", 2);
    bench::Figure("relay_redirect_join_p99_ms", bench::Percentile(added, 0.99), "ms", 2);
    bench::Figure("relay_cluster_bench_cores", cores, "cores", 0);
    return 0;
}
