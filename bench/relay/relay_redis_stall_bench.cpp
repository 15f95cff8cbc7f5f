// A hung Redis against a node's loop, on loopback: a cluster node (in this process, its loop on a
// thread of its own) serves rooms of five real clients streaming their state, while a prober
// creates and leaves a room every 100 ms so the node keeps asking the directory. The longest gap
// between two turns of the node's loop is measured for a while with Redis running (the baseline)
// and then for as long with Redis stopped (SIGSTOP): relay_redis_stall_max_ms.
#include "bench_flags.h"
#include "bench_processes.h"
#include "measure.h"
#include "netservice/client/client.h"
#include "netservice/relay/server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace {
using namespace netservice;
using namespace relaybench;
using bench::Clock;

struct Options {
    int clients = 500;
    int threads = 4;
    double rate = 20; // state samples per second per client, as the game streams
    double warmup = 3;
    double seconds = 5; // of each phase
};

// One member of room "r<k>": the first of the five creates it, the others join it by name,
// retrying until it exists.
struct LoadClient : Listener {
    Client client;
    bool creator = false;
    std::string room;
    bool retry = false;
    Clock::time_point retryAt{};
    LoadClient() { client.SetListener(this); }
    void Ask() {
        if (creator)
            client.CreateRoom(room, RoomOptions{});
        else
            client.JoinRoom(room);
    }
    void OnConnected() override { Ask(); }
    void OnJoinFailed(JoinKind, JoinError) override {
        retry = true;
        retryAt = Clock::now() + std::chrono::milliseconds(100);
    }
    void OnJoinedRoom() override {
        ViewId view = client.Instantiate("Load", {}, {});
        client.ObserveView(view, [](StreamWriter& w) {
            w << Value(Vec3{1, 2, 3}) << Value(Quat{0, 0, 0, 1});
        });
    }
    void Tick() {
        if (retry && Clock::now() >= retryAt) {
            retry = false;
            Ask();
        }
        client.Service();
    }
};

// Creates a room of a new name every 100 ms and leaves it again: a directory question each time.
struct Prober : Listener {
    Client client;
    int next = 0;
    std::atomic<int> created{0}, refused{0};
    Clock::time_point askAt{};
    bool waiting = false;
    Prober() { client.SetListener(this); }
    void OnJoinedRoom() override {
        ++created;
        client.LeaveRoom();
    }
    void OnLeftRoom() override { waiting = false; }
    void OnJoinFailed(JoinKind, JoinError) override {
        ++refused;
        waiting = false;
    }
    void Tick() {
        client.Service();
        if (client.IsConnected() && !waiting && Clock::now() >= askAt) {
            waiting = true;
            askAt = Clock::now() + std::chrono::milliseconds(100);
            client.CreateRoom("probe-" + std::to_string(next++), RoomOptions{});
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    Options o;
    ReadFlags(argc, argv,
              {{"--clients", &o.clients},
               {"--threads", &o.threads},
               {"--rate", &o.rate},
               {"--seconds", &o.seconds}});
    RaiseOpenFileLimit();
    std::uint16_t redisPort = FreePort(SOCK_STREAM);
    pid_t redis = Spawn({"redis-server", "--port", std::to_string(redisPort), "--bind", "127.0.0.1", "--save",
                         "", "--appendonly", "no"});
    std::this_thread::sleep_for(std::chrono::milliseconds(400));

    ServerSettings s;
    s.bindAddress = "127.0.0.1";
    s.port = FreePort(SOCK_DGRAM);
    s.advertise = "127.0.0.1:" + std::to_string(s.port);
    s.clusterUrl = "redis://127.0.0.1:" + std::to_string(redisPort);
    std::random_device rd;
    char secret[33];
    std::snprintf(secret, sizeof secret, "%08x%08x%08x%08x", rd(), rd(), rd(), rd());
    s.clusterSecret = secret;
    s.maxPeersPerAddress = 20000;
    s.maxConnectsPerSecond = 20000;
    s.maxConnectsPerAddressPerSecond = 20000;
    s.maxMessagesPerSecond = 1000;
    RelayServer server(s);
    if (!server.Start()) {
        std::fprintf(stderr, "relay_redis_stall_bench: the node did not start\n");
        StopChild(redis);
        return 1;
    }

    // The node's loop; each gap between two turns goes to the phase it ended in.
    enum Phase { Warmup, Running, Stopped, Done };
    std::atomic<int> phase{Warmup};
    std::atomic<bool> stop{false};
    double maxGapMs[3] = {0, 0, 0};
    std::thread loop([&] {
        auto last = Clock::now();
        while (!stop) {
            server.Poll(1);
            auto now = Clock::now();
            int p = phase;
            if (p < Done)
                maxGapMs[p] =
                    std::max(maxGapMs[p], std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        }
    });

    std::vector<std::unique_ptr<LoadClient>> clients;
    for (int i = 0; i < o.clients; ++i) {
        auto c = std::make_unique<LoadClient>();
        c->room = "r" + std::to_string(i / 5);
        c->creator = i % 5 == 0;
        ClientSettings cfg;
        cfg.port = server.Port();
        cfg.gameVersion = "bench";
        cfg.sendRate = o.rate;
        cfg.peerTimeoutMs = 20000;
        cfg.connectTimeoutMs = 10000;
        c->client.Connect(cfg);
        clients.push_back(std::move(c));
    }
    Prober prober;
    ClientSettings probeCfg;
    probeCfg.port = server.Port();
    probeCfg.gameVersion = "bench";
    prober.client.Connect(probeCfg);
    std::vector<std::thread> threads;
    for (int t = 0; t < o.threads; ++t)
        threads.emplace_back([&, t] {
            while (!stop) {
                for (std::size_t i = static_cast<std::size_t>(t); i < clients.size();
                     i += static_cast<std::size_t>(o.threads))
                    clients[i]->Tick();
                if (t == 0)
                    prober.Tick();
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });

    auto inRooms = [&] {
        int n = 0;
        for (auto& c : clients)
            n += c->client.InRoom() ? 1 : 0;
        return n;
    };
    std::this_thread::sleep_for(std::chrono::duration<double>(o.warmup));
    phase = Running;
    int probesBefore = prober.created;
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    int probesRunning = prober.created - probesBefore;
    int inRoomsRunning = inRooms();
    int refusedBefore = prober.refused;
    kill(redis, SIGSTOP);
    phase = Stopped;
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    phase = Done;
    int refusedStopped = prober.refused - refusedBefore;
    int inRoomsStopped = inRooms();
    ServerStats st = server.Stats();
    kill(redis, SIGCONT);
    stop = true;
    for (auto& th : threads)
        th.join();
    loop.join();
    server.Stop();
    StopChild(redis);

    std::printf("relay redis stall: one cluster node, %d clients in rooms of 5 streaming at %.0f Hz, a room "
                "created every 100 ms; %.0f s with Redis running, then %.0f s with it stopped (SIGSTOP)\n",
                o.clients, o.rate, o.seconds, o.seconds);
    std::printf("  Redis running: %d clients in rooms, %d probe rooms created, longest loop gap %.2f ms\n",
                inRoomsRunning, probesRunning, maxGapMs[Running]);
    std::printf("  Redis stopped: %d clients in rooms, %d probe creations refused, longest loop gap %.2f ms "
                "(%zu directory errors)\n",
                inRoomsStopped, refusedStopped, maxGapMs[Stopped],
                static_cast<std::size_t>(st.directoryErrors));
    bench::Figure("relay_redis_running_max_ms", maxGapMs[Running], "ms", 2);
    bench::Figure("relay_redis_stall_max_ms", maxGapMs[Stopped], "ms", 2);
    return 0;
}
