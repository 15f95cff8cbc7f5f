// Relay cluster benchmark on loopback, in one run:
//  1. Delivered state-stream samples per second of three relay nodes (a cluster around a
//     redis-server) against one node, under the same load: rooms of five real clients each
//     streaming at a high rate. The ratio is relay_cluster_speedup (the core count is printed).
//  2. The added time of a join through a redirect: a client on node A joins a room held by node
//     B (redirect, reconnect, ticket, join) against a client that joins it on B directly;
//     relay_redirect_join_p99_ms is the p99 of the redirected join less the direct join's median.
#include "bench_flags.h"
#include "bench_processes.h"
#include "cluster_load.h"
#include "measure.h"
#include "netservice/client/client.h"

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

// Runs the load against the nodes; returns delivered samples per second in the measured window.
double Throughput(const Options& o, const std::vector<std::uint16_t>& ports) {
    RoomLoad load({o.clients, o.threads, o.rate}, ports);
    std::this_thread::sleep_for(std::chrono::duration<double>(o.warmup));
    load.SetCounting(true);
    auto start = Clock::now();
    std::uint64_t before = load.Delivered();
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    double perSecond = static_cast<double>(load.Delivered() - before) / bench::SecondsSince(start);
    std::printf("  %zu node(s): %d of %d clients in rooms, %.0f samples delivered per second\n", ports.size(),
                load.InRoom(), o.clients, perSecond);
    return perSecond;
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
    const std::vector<std::string> limits = LoadLimits();
    std::printf("relay cluster: %d clients in rooms of 5 streaming at %.0f Hz, %d load threads, %u cores\n",
                o.clients, o.rate, o.threads, cores);
    LocalCluster one;
    one.Start(o.relay, 1, false, limits);
    double single = Throughput(o, one.ports);
    one.Stop();
    LocalCluster three;
    three.Start(o.relay, 3, true, limits);
    double triple = Throughput(o, three.ports);

    // Redirected against direct joins of the room "target".
    RoomOptions big;
    big.capacity = 64;
    const JoinTimes times = TimeJoins(three.ports, "target", big, o.joins);
    const std::vector<double>& direct = times.direct;
    const std::vector<double>& redirected = times.redirected;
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
