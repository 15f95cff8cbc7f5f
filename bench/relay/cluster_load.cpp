// The cluster benchmarks' load and joiner.
#include "cluster_load.h"

#include <chrono>

namespace relaybench {

using namespace netservice;
using Clock = std::chrono::steady_clock;

// One simulated player. OnConnected creates or joins the room, OnJoinedRoom starts the stream, and
// OnStreamSample adds what arrives to RoomLoad's shared counter. RoomLoad must set delivered and
// counting before connecting, since OnStreamSample dereferences both without a null check.
struct LoadClient : Listener {
    Client client;
    std::atomic<std::uint64_t>* delivered = nullptr;
    std::atomic<bool>* counting = nullptr;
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
    // Members can ask for a room before its creator has made it, so a failure only sets a time 50
    // ms ahead and leaves the new attempt to Tick.
    void OnJoinFailed(JoinKind, JoinError) override {
        retry = true;
        retryAt = Clock::now() + std::chrono::milliseconds(50);
    }
    void Tick() {
        if (retry && Clock::now() >= retryAt) {
            // Cleared before the call, so that each failure leads to one new join and a later
            // failure can set it again.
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
        if (*counting)
            ++*delivered;
    }
};

RoomLoad::RoomLoad(const LoadOptions& o, const std::vector<std::uint16_t>& ports) {
    for (int i = 0; i < o.clients; ++i) {
        auto c = std::make_unique<LoadClient>();
        c->delivered = &delivered_;
        c->counting = &counting_;
        // Five consecutive clients share a room: client 7 gets k = 1, room "r1", and as 7 % 5 is 2
        // it joins rather than creates. Rooms go round the nodes by k, so ports must not be empty.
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
        clients_.push_back(std::move(c));
    }
    for (auto& c : clients_)
        if (!c->creator)
            c->client.Connect(c->cfgLater);
    // Threads start only once clients_ is complete, as they read it without a lock. The thread
    // count is copied because o may not outlive the constructor.
    for (int t = 0; t < o.threads; ++t)
        threads_.emplace_back([this, t, n = o.threads] {
            while (!stop_) {
                // Thread t takes every n-th client: with 8 threads, thread 3 ticks 3, 11, 19 and
                // so on, so no two threads tick the same client.
                for (std::size_t i = static_cast<std::size_t>(t); i < clients_.size();
                     i += static_cast<std::size_t>(n))
                    clients_[i]->Tick();
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
}

RoomLoad::~RoomLoad() {
    // The threads use clients_ and the counters, so they must be joined before the members are
    // destroyed.
    stop_ = true;
    for (auto& th : threads_)
        th.join();
}

int RoomLoad::InRoom() const {
    int n = 0;
    for (auto& c : clients_)
        n += c->client.InRoom() ? 1 : 0;
    return n;
}

std::vector<std::string> LoadLimits() {
    return {"--max-peers-per-address",
            "20000",
            "--max-connects-per-second",
            "20000",
            "--max-connects-per-address-per-second",
            "20000",
            "--max-messages-per-second",
            "1000"};
}

double JoinMs(std::uint16_t port, const std::string& room) {
    Joiner j;
    ClientSettings cfg;
    cfg.port = port;
    cfg.gameVersion = "bench";
    j.client.Connect(cfg);
    // A failed connect also ends this wait; the second wait then returns at once with joined still
    // false, giving -1.
    if (!j.Until([&] { return j.client.IsConnected() || j.failed; }))
        return -1;
    // Started after connecting, so the figure covers the join alone.
    auto start = Clock::now();
    j.client.JoinRoom(room);
    if (!j.Until([&] { return j.joined || j.failed; }) || !j.joined)
        return -1;
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    j.client.Disconnect();
    j.Until([&] { return j.client.State() == ConnectionState::Disconnected; }, 1);
    return ms;
}

JoinTimes TimeJoins(const std::vector<std::uint16_t>& ports, const std::string& name,
                    const RoomOptions& options, int joins) {
    Joiner owner;
    ClientSettings cfg;
    cfg.port = ports[1];
    cfg.gameVersion = "bench";
    owner.client.Connect(cfg);
    owner.Until([&] { return owner.client.IsConnected(); });
    owner.client.CreateRoom(name, options);
    owner.Until([&] { return owner.joined; });
    const std::uint16_t holder = owner.client.NodePort();
    // With ports 7001, 7002, 7003, holder 7003 gives 7001 and holder 7001 gives 7002. At least two
    // ports are needed.
    const std::uint16_t other = holder == ports[0] ? ports[1] : ports[0];
    std::this_thread::sleep_for(std::chrono::milliseconds(1200)); // the record is in the directory
    JoinTimes times;
    for (int i = 0; i < joins; ++i) {
        // The owner has no thread of its own, so it is serviced here between joins.
        owner.client.Service();
        // Failed joins (-1) are dropped, so the two lists can differ in length and do not pair up
        // by index.
        if (double d = JoinMs(holder, name); d >= 0)
            times.direct.push_back(d);
        if (double r = JoinMs(other, name); r >= 0)
            times.redirected.push_back(r);
    }
    return times;
}

} // namespace relaybench
