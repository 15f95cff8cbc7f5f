// The load of the cluster benchmarks: real clients in rooms of five ("r<k>", the first creates it,
// the others join it by name through whichever node they were given, retrying until it exists),
// each streaming one view at a set rate, serviced by a few threads; and a one-off joiner that times
// a join. Shared by relay_cluster_bench and relay_code_join_bench.
#pragma once

#include "netservice/client/client.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace relaybench {

// The relay flags that let the load through: every load client comes from 127.0.0.1, at once.
std::vector<std::string> LoadLimits();

struct LoadOptions {
    int clients = 3000;
    int threads = 8;
    double rate = 75; // stream samples per second per client
};

struct LoadClient;

// Starts connecting at construction and runs until destroyed.
class RoomLoad {
public:
    RoomLoad(const LoadOptions& options, const std::vector<std::uint16_t>& ports);
    ~RoomLoad();
    RoomLoad(const RoomLoad&) = delete;
    RoomLoad& operator=(const RoomLoad&) = delete;
    // Samples are counted only while counting is on.
    void SetCounting(bool on) { counting_ = on; }
    std::uint64_t Delivered() const { return delivered_; }
    int InRoom() const;

private:
    std::vector<std::unique_ptr<LoadClient>> clients_;
    std::vector<std::thread> threads_;
    std::atomic<std::uint64_t> delivered_{0};
    std::atomic<bool> stop_{false}, counting_{false};
};

// A client that connects, joins a room by name and says how long the join took.
struct Joiner : netservice::Listener {
    netservice::Client client;
    bool joined = false, failed = false;
    Joiner() { client.SetListener(this); }
    void OnJoinedRoom() override { joined = true; }
    void OnJoinFailed(netservice::JoinKind, netservice::JoinError) override { failed = true; }
    void OnDisconnected(netservice::DisconnectCause) override { failed = true; }
    void OnConnectFailed(netservice::DisconnectCause) override { failed = true; }
    // Services until pred() or timeout; false on timeout.
    template <class P> bool Until(P pred, double seconds = 5);
};

// Milliseconds from JoinRoom(room) on the node at `port` (version "bench") to the joined-room
// callback, redirects included; -1 when it did not join.
double JoinMs(std::uint16_t port, const std::string& room);

// Joins of one room, timed in turn on the node that holds it and through another node.
struct JoinTimes {
    std::vector<double> direct, redirected;
};
// Makes room `name` through the node at ports[1] and keeps a client in it (the cluster places it
// on its least loaded node, which need not be that one), waits until the directory lists it,
// then times `joins` joins of each kind.
JoinTimes TimeJoins(const std::vector<std::uint16_t>& ports, const std::string& name,
                    const netservice::RoomOptions& options, int joins);

template <class P> bool Joiner::Until(P pred, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred() && std::chrono::steady_clock::now() < end) {
        client.Service();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return pred();
}

} // namespace relaybench
