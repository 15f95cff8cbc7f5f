// Cluster mode on loopback: three relay nodes around a redis-server the test starts on a free
// port. Random joins through one node fill rooms across nodes, a room name is unique across the
// cluster, redirect tickets cannot be forged, reused, expired or taken to another node, joins
// reach a node that registered after the asking node's last heartbeat, and the nodes keep
// serving while Redis is away and register again when it is back. A hung Redis (SIGSTOP) holds up
// no node's loop, is one outage in the log, and gives no name twice; nor does a Redis that comes
// back empty.
#include "net_harness.h"
#include "processes.h"

#include "netservice/wire/log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sys/socket.h>

namespace {
using namespace nettest;

constexpr const char* kSecret = "test-cluster-secret-0123456789";

ServerSettings NodeSettings(const std::string& redisUrl, int directoryTimeoutMs = 200) {
    ServerSettings s = Harness::TestSettings();
    s.directoryTimeoutMs = directoryTimeoutMs;
    s.port = FreePort(SOCK_DGRAM);
    s.advertise = "127.0.0.1:" + std::to_string(s.port);
    s.webPort = FreePort(SOCK_STREAM);
    s.advertiseWeb = "127.0.0.1:" + std::to_string(s.webPort);
    s.clusterUrl = redisUrl;
    s.clusterSecret = kSecret;
    s.clusterTtlMs = 1500;
    s.heartbeatMs = 200;
    s.ticketTtlMs = 2000;
    return s;
}

RoomOptions FiveSeats() {
    RoomOptions o = GameRoomOptions();
    o.capacity = 5;
    return o;
}

// Node 0 is the harness's own server; nodes 1 and 2 are polled beside it.
struct Cluster : ::testing::Test {
    RedisServer redis;
    std::unique_ptr<Harness> h;
    std::vector<std::unique_ptr<RelayServer>> others;
    int directoryTimeoutMs = 200;

    void SetUp() override {
        ASSERT_TRUE(redis.Running()) << "redis-server did not start";
        h = std::make_unique<Harness>(NodeSettings(redis.Url(), directoryTimeoutMs));
        for (int i = 0; i < 2; ++i)
            ASSERT_NE(AddNode(), nullptr);
        // Every node has seen the others in a heartbeat.
        h->PumpFor(500);
    }
    // A node of the cluster, polled beside the others, or null when none started. A port found
    // free can be taken by another test's socket before the node binds it: fresh ports, a few tries.
    RelayServer* AddNode(const std::function<void(ServerSettings&)>& tweak = {}) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            ServerSettings cfg = NodeSettings(redis.Url(), directoryTimeoutMs);
            if (tweak)
                tweak(cfg);
            auto node = std::make_unique<RelayServer>(cfg);
            if (node->Start()) {
                h->AddServer(*node);
                return others.emplace_back(std::move(node)).get();
            }
        }
        return nullptr;
    }
    RelayServer& Node(int i) { return i == 0 ? h->server : *others[static_cast<std::size_t>(i - 1)]; }
    bool ConnectTo(TestClient& c, int node, TransportKind t = TransportKind::Enet) {
        return ConnectTo(c, Node(node), t);
    }
    bool ConnectTo(TestClient& c, RelayServer& node, TransportKind t = TransportKind::Enet) {
        h->Add(c);
        ClientSettings cfg = h->ClientCfg("1.3", t);
        cfg.port = t == TransportKind::WebSocket ? node.WebPort() : node.Port();
        c->Connect(cfg);
        return h->PumpUntil([&] { return c.rec.connected > 0 || !c.rec.connectFailed.empty(); }) &&
               c.rec.connected > 0;
    }
};

TEST_F(Cluster, FortyClientsRandomJoiningThroughOneNodeFillRoomsToCapacityAcrossNodes) {
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < 40; ++i) {
        clients.push_back(std::make_unique<TestClient>());
        ASSERT_TRUE(ConnectTo(*clients.back(), 0));
    }
    // Each client matches as the game does: a random join, and a new room when none is open.
    for (auto& c : clients) {
        TestClient& t = *c;
        t->JoinRandomRoom();
        std::size_t seenFailures = 0;
        ASSERT_TRUE(h->PumpUntil(
            [&] {
                if (t.rec.joinFailed.size() > seenFailures) {
                    auto [kind, error] = t.rec.joinFailed.back();
                    seenFailures = t.rec.joinFailed.size();
                    if (kind == JoinKind::Random && error == JoinError::NoOpenRoom)
                        t->CreateRoom("", FiveSeats());
                    else
                        t->JoinRandomRoom();
                }
                return t->InRoom();
            },
            5000));
        EXPECT_TRUE(t.rec.disconnected.empty());
    }
    h->PumpFor(300);
    std::map<std::string, std::set<std::string>> members; // room -> user ids
    for (auto& c : clients) {
        EXPECT_EQ((*c)->Players().size(), 5u) << (*c)->RoomName();
        members[(*c)->RoomName()].insert((*c)->UserId());
    }
    EXPECT_EQ(members.size(), 8u);
    int nodesWithRooms = 0;
    std::size_t clientsOnNodes = 0, roomsOnNodes = 0;
    for (int n = 0; n < 3; ++n) {
        ServerStats st = Node(n).Stats();
        // A room's members are all on the node that holds it, and nobody is left elsewhere.
        EXPECT_EQ(st.clients, 5 * st.rooms) << "node " << n;
        nodesWithRooms += st.rooms > 0 ? 1 : 0;
        clientsOnNodes += st.clients;
        roomsOnNodes += st.rooms;
    }
    EXPECT_EQ(clientsOnNodes, 40u);
    EXPECT_EQ(roomsOnNodes, 8u);
    EXPECT_GE(nodesWithRooms, 2);
    EXPECT_GT(Node(0).Stats().redirects, 0u);
}

TEST_F(Cluster, TwoClientsCreatingTheSameNameOnTwoNodesAtOnceExactlyOneWins) {
    for (const char* name : {"abc", "arena", "z"}) {
        SCOPED_TRACE(name);
        TestClient a, b;
        ASSERT_TRUE(ConnectTo(a, 0));
        ASSERT_TRUE(ConnectTo(b, 1));
        a->CreateRoom(name, FiveSeats());
        b->CreateRoom(name, FiveSeats());
        auto settled = [&](TestClient& c) { return c->InRoom() || !c.rec.joinFailed.empty(); };
        ASSERT_TRUE(h->PumpUntil([&] { return settled(a) && settled(b); }));
        h->PumpFor(100);
        EXPECT_NE(a->InRoom(), b->InRoom());
        TestClient& loser = a->InRoom() ? b : a;
        ASSERT_EQ(loser.rec.joinFailed.size(), 1u);
        EXPECT_EQ(loser.rec.joinFailed[0], std::make_pair(JoinKind::Create, JoinError::RoomExists));
        a->Disconnect();
        b->Disconnect();
        h->PumpUntil([&] { return !a->IsConnected() && !b->IsConnected(); });
    }
}

TEST_F(Cluster, AWebSocketClientIsSentToTheWebPortOfTheNodeThatHoldsTheRoom) {
    TestClient owner, browser, random;
    ASSERT_TRUE(ConnectTo(owner, 1));
    owner->CreateRoom("far", FiveSeats());
    ASSERT_TRUE(h->PumpUntil([&] { return owner->InRoom(); }));
    h->PumpFor(300);
    // What the redirect names: the node's advertised web address, not its UDP one.
    RawPeer asker(TransportKind::WebSocket);
    ASSERT_TRUE(h->ConnectRaw(asker));
    asker.Send(msg::JoinRoom{"far"});
    ASSERT_TRUE(h->PumpUntil([&] { return asker.Count<msg::Redirect>() > 0; }));
    EXPECT_EQ(asker.Last<msg::Redirect>()->port, Node(1).WebPort());
    // A WebSocket client follows it and lands in the room, by name and by a random join.
    ASSERT_TRUE(ConnectTo(browser, 0, TransportKind::WebSocket));
    browser->JoinRoom("far");
    ASSERT_TRUE(ConnectTo(random, 2, TransportKind::WebSocket));
    random->JoinRandomRoom();
    ASSERT_TRUE(
        h->PumpUntil([&] { return browser->InRoom() && random->InRoom() && owner->Players().size() == 3; }));
    EXPECT_EQ(browser->RoomName(), "far");
    EXPECT_TRUE(browser.rec.disconnected.empty());
    EXPECT_EQ(Node(1).Stats().webClients, 2u);
    EXPECT_EQ(Node(0).Stats().webClients, 1u); // the raw asker stayed
    EXPECT_EQ(Node(2).Stats().webClients, 0u);
}

TEST_F(Cluster, ARedirectTicketThatIsForgedReusedExpiredOrForAnotherNodeIsRefused) {
    // Room "far" lives on node 1; a raw client asking node 0 for it gets a ticket to node 1.
    TestClient owner;
    ASSERT_TRUE(ConnectTo(owner, 1));
    owner->CreateRoom("far", FiveSeats());
    ASSERT_TRUE(h->PumpUntil([&] { return owner->InRoom(); }));
    h->PumpFor(300);
    auto ticketFor = [&](RawPeer& p) {
        EXPECT_TRUE(h->ConnectRaw(p));
        p.Send(msg::JoinRoom{"far"});
        EXPECT_TRUE(h->PumpUntil([&] { return p.Count<msg::Redirect>() > 0; }));
        const msg::Redirect* r = p.Last<msg::Redirect>();
        EXPECT_TRUE(r && r->port == Node(1).Port());
        return r ? std::vector<std::uint8_t>(r->ticket.begin(), r->ticket.end())
                 : std::vector<std::uint8_t>();
    };
    // A raw peer keeps decoded messages, whose ticket spans would dangle: copy each at once.
    RawPeer asker;
    std::vector<std::uint8_t> used = ticketFor(asker);
    std::vector<std::uint8_t> forged = used;
    forged[forged.size() / 2] ^= 0x20;
    RawPeer asker2, asker3;
    std::vector<std::uint8_t> stale = ticketFor(asker2);
    std::vector<std::uint8_t> elsewhere = ticketFor(asker3);

    auto redeem = [&](int node, const std::vector<std::uint8_t>& ticket) {
        auto p = std::make_unique<RawPeer>();
        h->Add(*p);
        p->Connect(Node(node).Port());
        EXPECT_TRUE(h->PumpUntil([&] { return p->connected; }));
        p->Send(msg::Hello{"1.3"});
        EXPECT_TRUE(h->PumpUntil([&] { return p->Count<msg::Welcome>() > 0; }));
        p->Send(msg::JoinTicket{ticket});
        h->PumpUntil([&] { return p->Count<msg::Joined>() + p->Count<msg::JoinFailed>() > 0; });
        return p;
    };
    auto refusedBefore = Node(1).Stats().rejected[ServerStats::BadTicket];
    auto good = redeem(1, used);
    ASSERT_EQ(good->Count<msg::Joined>(), 1);
    EXPECT_EQ(good->Last<msg::Joined>()->roomName, "far");

    h->PumpFor(2200); // past the ticket's time to live
    struct Case {
        const char* what;
        int node;
        const std::vector<std::uint8_t>& ticket;
    } cases[] = {
        {"forged", 1, forged}, {"reused", 1, used}, {"expired", 1, stale}, {"another node", 2, elsewhere}};
    std::vector<std::unique_ptr<RawPeer>> keep;
    for (const auto& c : cases) {
        keep.push_back(redeem(c.node, c.ticket));
        RawPeer& p = *keep.back();
        EXPECT_EQ(p.Count<msg::Joined>(), 0) << c.what;
        ASSERT_NE(p.Last<msg::JoinFailed>(), nullptr) << c.what;
        EXPECT_EQ(p.Last<msg::JoinFailed>()->error, JoinError::BadTicket) << c.what;
    }
    EXPECT_EQ(Node(1).Stats().rejected[ServerStats::BadTicket] - refusedBefore, 3u);
    EXPECT_EQ(Node(2).Stats().rejected[ServerStats::BadTicket], 1u);
    EXPECT_EQ(owner->Players().size(), 2u); // only the one good redemption came in
}

TEST_F(Cluster, JoinsThroughANodeFindRoomsOnANodeThatRegisteredAfterItsLastHeartbeat) {
    // A node whose own list of nodes is not renewed during the test, and a node that joins the
    // cluster after it: joins through the first must still reach rooms on the second.
    RelayServer* slowNode = AddNode([](ServerSettings& cfg) {
        cfg.heartbeatMs = 600000;
        cfg.clusterTtlMs = 600000;
    });
    ASSERT_NE(slowNode, nullptr);
    RelayServer* lateNode = AddNode();
    ASSERT_NE(lateNode, nullptr);
    RelayServer& slow = *slowNode;
    RelayServer& late = *lateNode;

    TestClient owner;
    ASSERT_TRUE(ConnectTo(owner, late));
    owner->CreateRoom("newcomer", FiveSeats());
    ASSERT_TRUE(h->PumpUntil([&] { return owner->InRoom(); }));
    ASSERT_EQ(late.Stats().rooms, 1u);

    struct Case {
        const char* what;
        std::function<void(TestClient&)> join;
    } cases[] = {{"random", [](TestClient& t) { t->JoinRandomRoom(); }},
                 {"named", [](TestClient& t) { t->JoinRoom("newcomer"); }}};
    std::vector<std::unique_ptr<TestClient>> joiners;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& t = *joiners.emplace_back(std::make_unique<TestClient>());
        ASSERT_TRUE(ConnectTo(t, slow));
        c.join(t);
        ASSERT_TRUE(h->PumpUntil([&] { return t->InRoom() || !t.rec.joinFailed.empty(); }));
        EXPECT_TRUE(t.rec.joinFailed.empty());
        EXPECT_EQ(t->RoomName(), "newcomer");
        EXPECT_EQ(t->NodePort(), late.Port()) << "the client says which node it is on now";
    }
    EXPECT_EQ(slow.Stats().redirects, 2u);
    EXPECT_EQ(owner->Players().size(), 3u);
}

// Log lines of the service, collected across the nodes of this process.
TEST_F(Cluster, AClosedRoomLeavesTheOpenListOfTheClusterSoOtherNodesSendNobodyThere) {
    TestClient a, b, c;
    ASSERT_TRUE(ConnectTo(a, 1));
    a->CreateRoom("done", FiveSeats());
    ASSERT_TRUE(h->PumpUntil([&] { return a->InRoom(); }));
    ASSERT_EQ(Node(1).Stats().rooms, 1u);
    ASSERT_TRUE(ConnectTo(b, 0));
    b->JoinRandomRoom();
    ASSERT_TRUE(h->PumpUntil([&] { return b->InRoom(); }, 5000)) << "redirected to the open room";
    EXPECT_EQ(b->RoomName(), "done");

    b->SetRoomOpen(false);
    const std::string key = "sb:room:3:1.3:done";
    ASSERT_TRUE(h->PumpUntil([&] { return redis.Command({"GET", key}).find("\n0\n") != std::string::npos; }));
    ASSERT_TRUE(ConnectTo(c, 0));
    c->JoinRandomRoom();
    ASSERT_TRUE(h->PumpUntil([&] { return !c.rec.joinFailed.empty(); }, 5000));
    EXPECT_EQ(c.rec.joinFailed.back(), std::make_pair(JoinKind::Random, JoinError::NoOpenRoom));
    c->JoinRoom("done");
    ASSERT_TRUE(h->PumpUntil([&] { return c.rec.joinFailed.size() == 2; }, 5000));
    EXPECT_EQ(c.rec.joinFailed.back(), std::make_pair(JoinKind::Named, JoinError::RoomClosed));
    EXPECT_FALSE(c->InRoom());
}

struct LogLines {
    std::mutex m;
    std::vector<std::string> lines;
    int Count(const std::string& text) {
        std::lock_guard lock(m);
        int n = 0;
        for (const auto& l : lines)
            n += l.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    std::string All() {
        std::lock_guard lock(m);
        std::string out = "service log:\n";
        for (const auto& l : lines)
            out += "  " + l + "\n";
        return out;
    }
};

TEST_F(Cluster, WhileRedisIsAwayNodesKeepServingTheirRoomsAndRegisterAgainWhenItReturns) {
    auto log = std::make_shared<LogLines>();
    SetLogCallback([log](LogLevel, std::string_view t) {
        std::lock_guard lock(log->m);
        log->lines.emplace_back(t);
    });
    TestClient a, b, c, d;
    ASSERT_TRUE(ConnectTo(a, 0));
    a->CreateRoom("keep", FiveSeats());
    ASSERT_TRUE(h->PumpUntil([&] { return a->InRoom(); }));
    ASSERT_EQ(Node(0).Stats().rooms, 1u) << "with every node idle, the asking node takes the room";
    ASSERT_TRUE(ConnectTo(b, 0));
    b->JoinRoom("keep");
    ASSERT_TRUE(h->PumpUntil([&] { return b->InRoom() && a->Players().size() == 2; }));
    ViewId view = a->Instantiate("Player", {}, {});

    redis.Stop();
    h->PumpFor(1500);
    EXPECT_EQ(log->Count("unreachable"), 3) << "each node says it once";
    a->Rpc(view, "OnNickChange", RpcTarget::Others, true, {Value("nick"), Value(view)});
    ASSERT_TRUE(h->PumpUntil([&] { return b.rec.RpcCount("OnNickChange") == 1; }));
    // Random joins fall back to the node's own rooms.
    ASSERT_TRUE(ConnectTo(c, 0));
    ASSERT_TRUE(ConnectTo(d, 1));
    c->JoinRandomRoom();
    d->JoinRandomRoom();
    ASSERT_TRUE(h->PumpUntil([&] { return c->InRoom() && !d.rec.joinFailed.empty(); }));
    EXPECT_EQ(c->RoomName(), "keep");
    EXPECT_EQ(d.rec.joinFailed[0], std::make_pair(JoinKind::Random, JoinError::NoOpenRoom));
    EXPECT_EQ(log->Count("unreachable"), 3);

    ASSERT_TRUE(redis.Start());
    std::string key = "sb:room:3:1.3:keep";
    ASSERT_TRUE(h->PumpUntil([&] { return redis.Command({"GET", key}) != "(nil)"; }, 8000));
    EXPECT_EQ(redis.Command({"GET", key}).substr(0, Node(0).Settings().advertise.size()),
              Node(0).Settings().advertise);
    ASSERT_TRUE(h->PumpUntil([&] { return redis.Command({"ZCARD", "sb:nodes"}) == "3"; }, 8000));
    // Each node says so once (the lines reach the log from the loop's next poll).
    EXPECT_TRUE(h->PumpUntil([&] { return log->Count("reachable again") >= 3; }));
    // The cluster works across nodes again: a random join on node 1 finds "keep" on node 0.
    d->JoinRandomRoom();
    ASSERT_TRUE(h->PumpUntil([&] { return d->InRoom() || d.rec.joinFailed.size() > 1; }, 5000)) << log->All();
    EXPECT_EQ(d->RoomName(), "keep") << log->All();
    EXPECT_EQ(log->Count("reachable again"), 3);
    EXPECT_EQ(log->Count("unreachable"), 3);
    SetLogCallback(nullptr);
}

std::shared_ptr<LogLines> CaptureLog() {
    auto log = std::make_shared<LogLines>();
    SetLogCallback([log](LogLevel, std::string_view t) {
        std::lock_guard lock(log->m);
        log->lines.emplace_back(t);
    });
    return log;
}

// Creates a room of that name through c's node and waits for the answer: nullopt when c got in,
// else why it was refused.
std::optional<JoinError> Create(Harness& h, TestClient& c, const std::string& name, int timeoutMs = 8000) {
    std::size_t failures = c.rec.joinFailed.size();
    c->CreateRoom(name, FiveSeats());
    h.PumpUntil([&] { return c->InRoom() || c.rec.joinFailed.size() > failures; }, timeoutMs);
    if (c->InRoom())
        return std::nullopt;
    return c.rec.joinFailed.size() > failures ? c.rec.joinFailed.back().second : JoinError::NotConnected;
}

// Asks for the room every 100 ms until c gets in or timeoutMs pass; returns the refusals.
std::vector<JoinError> CreateUntilIn(Harness& h, TestClient& c, const std::string& name, int timeoutMs) {
    std::vector<JoinError> refused;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        std::optional<JoinError> e = Create(h, c, name);
        if (!e)
            break;
        refused.push_back(*e);
        h.PumpFor(100);
    }
    return refused;
}

std::string Holder(const RedisServer& redis, const std::string& room) {
    std::string record = redis.Command({"GET", "sb:room:3:1.3:" + room});
    return record.substr(0, record.find('\n'));
}

TEST_F(Cluster, AHungRedisIsOneOutageInTheLogAndNoNameIsGivenWhileItHangs) {
    auto log = CaptureLog();
    TestClient a, b;
    ASSERT_TRUE(ConnectTo(a, 0));
    ASSERT_EQ(Create(*h, a, "abc"), std::nullopt);
    ASSERT_TRUE(h->PumpUntil([&] { return Holder(redis, "abc") == Node(0).Settings().advertise; }));
    ASSERT_TRUE(ConnectTo(b, 1));

    redis.Pause();
    // Asked at once (before any node has noticed) and once every node has: a name that cannot be
    // reserved is refused, and the client picks another one.
    EXPECT_EQ(Create(*h, b, "abc"), JoinError::RoomExists);
    ASSERT_TRUE(h->PumpUntil([&] { return log->Count("unreachable") == 3; }));
    EXPECT_EQ(Create(*h, b, "abc-b"), JoinError::RoomExists);
    // Reconnect attempts keep meeting the hung server: still one line per node.
    h->PumpFor(2500);
    EXPECT_EQ(log->Count("unreachable"), 3) << log->All();
    EXPECT_EQ(log->Count("reachable again"), 0) << log->All();
    EXPECT_EQ(Node(1).Stats().rooms, 0u);

    redis.Resume();
    ASSERT_TRUE(h->PumpUntil([&] { return log->Count("reachable again") == 3; }, 5000)) << log->All();
    // Records expired while Redis stood still; new names come again once every node has had the
    // time to register its rooms again, and "abc" is still a's.
    std::vector<JoinError> refused = CreateUntilIn(*h, b, "abc-b", 8000);
    ASSERT_TRUE(b->InRoom()) << log->All();
    for (JoinError e : refused)
        EXPECT_EQ(e, JoinError::RoomExists);
    EXPECT_EQ(Holder(redis, "abc"), Node(0).Settings().advertise);
    h->PumpFor(500);
    EXPECT_EQ(log->Count("unreachable"), 3) << log->All();
    EXPECT_EQ(log->Count("reachable again"), 3) << log->All();
    SetLogCallback(nullptr);
}

TEST_F(Cluster, AfterRedisComesBackEmptyLiveRoomsAreRegisteredAgainBeforeAnyNameIsGiven) {
    TestClient a, b;
    ASSERT_TRUE(ConnectTo(a, 0));
    ASSERT_EQ(Create(*h, a, "abc"), std::nullopt);
    ASSERT_TRUE(h->PumpUntil([&] { return Holder(redis, "abc") == Node(0).Settings().advertise; }));
    ASSERT_TRUE(ConnectTo(b, 1));

    redis.Stop();
    ASSERT_TRUE(redis.Start());
    ASSERT_EQ(redis.Command({"GET", "sb:room:3:1.3:abc"}), "(nil)");
    // Node 1 is asked for "abc" over and over while the nodes find the empty Redis.
    int refusals = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(4000);
    while (std::chrono::steady_clock::now() < end && !b->InRoom()) {
        if (Create(*h, b, "abc") == JoinError::RoomExists)
            ++refusals;
        h->PumpFor(100);
    }
    EXPECT_FALSE(b->InRoom()) << "a second live room \"abc\" on node " << b->RoomName();
    EXPECT_GT(refusals, 10);
    EXPECT_EQ(Holder(redis, "abc"), Node(0).Settings().advertise);
    // And the cluster gives new names again.
    CreateUntilIn(*h, b, "abc-b", 8000);
    EXPECT_TRUE(b->InRoom());
    EXPECT_TRUE(a->InRoom());
}

// Directory calls that would hold a loop for seconds if it waited for them.
struct ClusterWithPatientDirectory : Cluster {
    ClusterWithPatientDirectory() { directoryTimeoutMs = 3000; }
};

TEST_F(ClusterWithPatientDirectory, WhileRedisHangsEveryNodeGoesOnServingItsClients) {
    auto log = CaptureLog();
    TestClient a, b, c;
    ASSERT_TRUE(ConnectTo(a, 0));
    ASSERT_EQ(Create(*h, a, "abc"), std::nullopt);
    ASSERT_TRUE(ConnectTo(b, 0));
    b->JoinRoom("abc");
    ASSERT_TRUE(h->PumpUntil([&] { return b->InRoom() && a->Players().size() == 2; }));
    ViewId view = a->Instantiate("Player", {}, {});

    redis.Pause();
    h->PumpFor(400); // every node has a heartbeat out by now, waiting on the hung server
    for (int i = 0; i < 20; ++i) {
        a->Rpc(view, "OnNickChange", RpcTarget::Others, false, {Value("nick"), Value(view)});
        ASSERT_TRUE(h->PumpUntil([&] { return b.rec.RpcCount("OnNickChange") == i + 1; }));
    }
    ASSERT_TRUE(ConnectTo(c, 0));
    c->JoinRandomRoom();
    ASSERT_TRUE(h->PumpUntil([&] { return c->InRoom(); }));
    EXPECT_EQ(c->RoomName(), "abc");
    // All of that before the first hung call gave up: no loop waited for it.
    EXPECT_EQ(log->Count("unreachable"), 0) << log->All();
    redis.Resume();
    SetLogCallback(nullptr);
}

} // namespace
