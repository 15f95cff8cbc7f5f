// Joining a friends' room by its code across a cluster, on loopback: three relay nodes around a
// redis-server carry the cluster benchmark's load (rooms of five streaming clients), a player on
// node 1 makes an unlisted room under a code (the cluster places it on its least loaded node),
// and friends join it by code through a node that does not hold it, which redirects them
// (redirect, reconnect, ticket, join). The same run times the join on the holding node directly
// as the baseline. relay_code_join_p99_ms is the redirected join's p99 (target < 5 ms);
// the ratio to the direct join's p99 is printed beside it.
#include "bench_flags.h"
#include "bench_processes.h"
#include "cluster_load.h"
#include "measure.h"
#include "netservice/wire/room_code.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {
using namespace netservice;
using namespace relaybench;

struct Options {
    std::string relay;
    int clients = 1500;
    int threads = 6;
    double rate = 30; // a match's stream rate: the load of rooms in play
    double warmup = 4;
    int joins = 200;
};

} // namespace

int main(int argc, char** argv) {
    Options o;
    ReadFlags(argc, argv,
              {{"--relay", &o.relay},
               {"--clients", &o.clients},
               {"--threads", &o.threads},
               {"--rate", &o.rate},
               {"--joins", &o.joins}});
    if (o.relay.empty()) {
        std::fprintf(stderr,
                     "usage: relay_code_join_bench --relay PATH [--clients N] [--threads T] [--rate HZ] "
                     "[--joins N]\n");
        return 2;
    }
    RaiseOpenFileLimit();
    const std::vector<std::string> limits = LoadLimits();
    LocalCluster three;
    three.Start(o.relay, 3, true, limits);
    RoomLoad load({o.clients, o.threads, o.rate}, three.ports);
    std::this_thread::sleep_for(std::chrono::duration<double>(o.warmup));

    const std::string code = MakeRoomCode(0x5eed5eedULL);
    RoomOptions unlisted;
    unlisted.capacity = 64;
    unlisted.visible = false;
    const JoinTimes times = TimeJoins(three.ports, code, unlisted, o.joins);
    const std::vector<double>& direct = times.direct;
    const std::vector<double>& redirected = times.redirected;
    const int inRooms = load.InRoom();
    three.Stop();
    const double directP99 = bench::Percentile(direct, 0.99);
    const double redirectedP99 = bench::Percentile(redirected, 0.99);
    std::printf("relay code join: %d of %d load clients in rooms streaming at %.0f Hz on 3 nodes\n", inRooms,
                o.clients, o.rate);
    std::printf("  by code: direct p50 %.2f ms p99 %.2f ms; through another node p50 %.2f ms p99 %.2f ms "
                "(%zu of %d completed)\n",
                bench::Median(direct), directP99, bench::Median(redirected), redirectedP99, redirected.size(),
                o.joins);
    bench::Figure("relay_code_join_p99_ms", redirectedP99, "ms", 2);
    bench::Figure("relay_code_join_vs_direct", bench::Ratio(redirectedP99, directP99), "x", 2);
    return redirected.size() == static_cast<std::size_t>(o.joins) ? 0 : 1;
}
