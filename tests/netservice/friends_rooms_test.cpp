// Friends' rooms on the relay: room codes (made, read, refused), an unlisted hosted room named by
// its code that random joins never reach, START taken only from the room's leader (the creator,
// then whoever is next) with two players in, and a host's second level that starts without the
// last one's objects.
#include "net_harness.h"
#include "processes.h"

#include "netservice/wire/room_code.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sys/socket.h>

namespace {
using namespace nettest;
using R = ServerStats::Reject;

constexpr char kSecret[] = "host-secret-of-the-friends-test-0";

struct Provider : MatchHostProvider {
    int asked = 0;
    void HostRoom(const std::string&, const std::string&) override { ++asked; }
};

RoomOptions FriendsOptions() {
    RoomOptions o = GameRoomOptions();
    o.capacity = 5;
    o.visible = false;
    return o;
}

TEST(RoomCode, MadeCodesAreCodesAndSpreadOverTheAlphabet) {
    std::mt19937_64 rng(7);
    std::set<std::string> seen;
    std::set<char> letters;
    for (int i = 0; i < 2000; ++i) {
        const std::string code = MakeRoomCode(rng());
        ASSERT_TRUE(IsRoomCode(code)) << code;
        seen.insert(code);
        letters.insert(code.begin(), code.end());
    }
    EXPECT_GT(seen.size(), 1990u);
    EXPECT_EQ(letters.size(), kRoomCodeAlphabet.size());
    for (char lookAlike : std::string("0O1IL"))
        EXPECT_EQ(letters.count(lookAlike), 0u) << lookAlike;
}

TEST(RoomCode, WhatAPlayerTypesIsReadAsACodeOrNothing) {
    const struct {
        const char* typed;
        const char* code;
    } cases[] = {
        {"ABCDE", "ABCDE"}, {"abcde", "ABCDE"}, {" ab-cd e ", "ABCDE"}, {"K7M2Q", "K7M2Q"},
        {"ABCD", ""},       {"ABCDEF", ""},     {"ABCD0", ""},          {"OABCD", ""},
        {"ABCD1", ""},      {"IABCD", ""},      {"LABCD", ""},          {"AB/DE", ""},
        {"", ""},           {"ABCDE\n", ""},    {"AB\u00C9DE", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadRoomCode(c.typed), c.code) << '"' << c.typed << '"';
}

// A relay that hosts matches; the host is a test client that proves the secret.
struct Friends : ::testing::Test {
    Provider provider;
    Harness h{Settings(), &provider};
    static ServerSettings Settings() {
        ServerSettings s = Harness::TestSettings();
        s.hostSecret = kSecret;
        return s;
    }
    bool Create(TestClient& c, const std::string& code, const RoomOptions& o = FriendsOptions()) {
        if (!c->IsConnected() && !h.Connect(c))
            return false;
        c->CreateRoom(code, o);
        return h.PumpUntil([&] { return c->InRoom(); });
    }
    bool Join(TestClient& c, const std::string& code) {
        if (!c->IsConnected() && !h.Connect(c))
            return false;
        c->JoinRoom(code);
        return h.PumpUntil([&] { return c->InRoom() || !c.rec.joinFailed.empty(); }) && c->InRoom();
    }
    bool TakeRoom(TestClient& c, const std::string& code) {
        if (!c->IsConnected() && !h.Connect(c))
            return false;
        c->SendHostHello(HostProof(kSecret, c->UserId()));
        c->HostRoom(code);
        return h.PumpUntil([&] { return c->InRoom(); });
    }
    static bool Started(const TestClient& c) {
        for (const auto& [k, v] : c.rec.properties)
            if (k == kStartMatchProperty && v == kStartMatchValue)
                return true;
        return false;
    }
    std::uint64_t Rejected(R r) { return h.server.Stats().rejected[r]; }
};

TEST_F(Friends, RandomJoinsNeverReachAFriendsRoomWhileItsCodeDoes) {
    TestClient a, stranger, friendB;
    ASSERT_TRUE(Create(a, "K7M2Q"));
    ASSERT_TRUE(h.Connect(stranger));
    stranger->JoinRandomRoom();
    ASSERT_TRUE(h.PumpUntil([&] { return !stranger.rec.joinFailed.empty(); }));
    EXPECT_EQ(stranger.rec.joinFailed[0].second, JoinError::NoOpenRoom);
    EXPECT_FALSE(stranger->InRoom());
    ASSERT_TRUE(Join(friendB, "K7M2Q"));
    EXPECT_EQ(friendB->Players().size(), 2u);
    // A second room of the same code is refused while the first lives.
    TestClient c;
    ASSERT_TRUE(h.Connect(c));
    c->CreateRoom("K7M2Q", FriendsOptions());
    ASSERT_TRUE(h.PumpUntil([&] { return !c.rec.joinFailed.empty(); }));
    EXPECT_EQ(c.rec.joinFailed[0].second, JoinError::RoomExists);
}

TEST_F(Friends, OnlyTheLeaderStartsAndOnlyWithTwoIn) {
    TestClient a, b, c, host;
    ASSERT_TRUE(Create(a, "ABCDE"));
    ASSERT_TRUE(TakeRoom(host, "ABCDE"));
    // Alone, the creator may not start.
    a->StartMatch();
    h.PumpFor(100);
    EXPECT_FALSE(Started(host));
    ASSERT_TRUE(Join(b, "ABCDE"));
    ASSERT_TRUE(Join(c, "ABCDE"));
    // Another player may not start, nor may it set the property itself.
    const std::uint64_t notMaster = Rejected(R::NotMaster);
    b->StartMatch();
    b->SetRoomProperty(kStartMatchProperty, kStartMatchValue);
    h.PumpFor(100);
    EXPECT_FALSE(Started(host));
    EXPECT_EQ(Rejected(R::NotMaster), notMaster + 1);
    // The creator leaves: the next in is the leader now, and its START reaches everyone.
    a->LeaveRoom();
    ASSERT_TRUE(h.PumpUntil([&] { return host.rec.left.size() == 1; }));
    c->StartMatch();
    h.PumpFor(100);
    EXPECT_FALSE(Started(host));
    b->StartMatch();
    ASSERT_TRUE(h.PumpUntil([&] { return Started(host) && Started(b) && Started(c); }));
    EXPECT_EQ(b->RoomPropertySetter(kStartMatchProperty), b->LocalPlayer());
}

TEST_F(Friends, ARoomOfStrangersHasNoStart) {
    TestClient a, b, host;
    ASSERT_TRUE(Create(a, "abc", GameRoomOptions()));
    ASSERT_TRUE(TakeRoom(host, "abc"));
    ASSERT_TRUE(Join(b, "abc"));
    const std::uint64_t notMaster = Rejected(R::NotMaster);
    a->StartMatch();
    h.PumpFor(100);
    EXPECT_FALSE(Started(host));
    EXPECT_EQ(Rejected(R::NotMaster), notMaster + 1);
}

TEST_F(Friends, TheHostsNextLevelStartsWithoutTheLastOnesObjects) {
    TestClient a, host, late;
    a->SetAutomaticallySyncScene(true);
    late->SetAutomaticallySyncScene(true);
    ASSERT_TRUE(Create(a, "QWERT"));
    ASSERT_TRUE(TakeRoom(host, "QWERT"));
    host->LoadLevel("Level1");
    const ViewId first = host->InstantiateRoomObject("Fighter", {}, {});
    ASSERT_TRUE(h.PumpUntil([&] { return a.rec.created.size() == 1; }));
    host->LoadLevel("FriendsLobby");
    ASSERT_TRUE(h.PumpUntil([&] { return a.rec.levels.size() == 2; }));
    ASSERT_EQ(a.rec.destroyed.size(), 1u);
    EXPECT_EQ(a.rec.destroyed[0].viewIds[0], first);
    // The level after that (the rematch) makes its objects anew, and a later joiner sees those only.
    host->LoadLevel("Level2");
    const ViewId second = host->InstantiateRoomObject("Fighter", {}, {});
    ASSERT_TRUE(Join(late, "QWERT"));
    ASSERT_TRUE(h.PumpUntil([&] { return late.rec.created.size() == 1; }));
    h.PumpFor(50);
    ASSERT_EQ(late.rec.created.size(), 1u);
    EXPECT_EQ(late.rec.created[0].viewIds[0], second);
    EXPECT_EQ(late.rec.levels, std::vector<std::string>{"Level2"});
}

// Three nodes around one directory: a friends' room lives on the node it was made on; a code
// typed on another node is redirected there, and random joins on any node never reach it.
struct FriendsCluster : ::testing::Test {
    RedisServer redis;
    std::unique_ptr<Harness> h;
    std::vector<std::unique_ptr<RelayServer>> others;
    static ServerSettings Node(const std::string& url) {
        ServerSettings s = Harness::TestSettings();
        s.directoryTimeoutMs = 200;
        s.port = FreePort(SOCK_DGRAM);
        s.advertise = "127.0.0.1:" + std::to_string(s.port);
        s.clusterUrl = url;
        s.clusterSecret = "friends-cluster-secret-0123456789";
        s.clusterTtlMs = 1500;
        s.heartbeatMs = 200;
        s.ticketTtlMs = 2000;
        return s;
    }
    void SetUp() override {
        ASSERT_TRUE(redis.Running()) << "redis-server did not start";
        h = std::make_unique<Harness>(Node(redis.Url()));
        for (int i = 0; i < 2; ++i) {
            others.push_back(std::make_unique<RelayServer>(Node(redis.Url())));
            ASSERT_TRUE(others.back()->Start());
            h->AddServer(*others.back());
        }
        h->PumpFor(500);
    }
    RelayServer& At(int i) { return i == 0 ? h->server : *others[static_cast<std::size_t>(i - 1)]; }
    bool ConnectTo(TestClient& c, int node) {
        h->Add(c);
        ClientSettings cfg = h->ClientCfg("1.3", TransportKind::Enet);
        cfg.port = At(node).Port();
        c->Connect(cfg);
        return h->PumpUntil([&] { return c.rec.connected > 0; });
    }
};

TEST_F(FriendsCluster, ACodeTypedOnAnotherNodeReachesTheRoomAndRandomJoinsNeverDo) {
    TestClient maker, friendB, stranger;
    ASSERT_TRUE(ConnectTo(maker, 0));
    maker->CreateRoom("HJK7P", FriendsOptions());
    ASSERT_TRUE(h->PumpUntil([&] { return maker->InRoom(); }));
    h->PumpFor(300); // the room's record reaches the directory
    ASSERT_TRUE(ConnectTo(stranger, 1));
    stranger->JoinRandomRoom();
    ASSERT_TRUE(h->PumpUntil([&] { return !stranger.rec.joinFailed.empty() || stranger->InRoom(); }));
    EXPECT_FALSE(stranger->InRoom());
    ASSERT_TRUE(ConnectTo(friendB, 2));
    friendB->JoinRoom("HJK7P");
    ASSERT_TRUE(h->PumpUntil([&] { return friendB->InRoom() || !friendB.rec.joinFailed.empty(); }, 5000));
    ASSERT_TRUE(friendB->InRoom());
    EXPECT_EQ(friendB->RoomName(), "HJK7P");
    EXPECT_EQ(friendB->Players().size(), 2u);
    EXPECT_GT(At(2).Stats().redirects, 0u);
    // A code nobody holds is no room, through any node.
    TestClient lost;
    ASSERT_TRUE(ConnectTo(lost, 1));
    lost->JoinRoom("HJK7Q");
    ASSERT_TRUE(h->PumpUntil([&] { return !lost.rec.joinFailed.empty(); }));
    EXPECT_EQ(lost.rec.joinFailed[0].second, JoinError::RoomNotFound);
}

TEST_F(Friends, AnExpiredCodeIsNoRoom) {
    TestClient a, b;
    RoomOptions shortLived = FriendsOptions();
    shortLived.emptyRoomTtlMs = 200;
    ASSERT_TRUE(Create(a, "MNPQR", shortLived));
    a->LeaveRoom();
    h.PumpFor(600);
    EXPECT_FALSE(Join(b, "MNPQR"));
    ASSERT_FALSE(b.rec.joinFailed.empty());
    EXPECT_EQ(b.rec.joinFailed[0].second, JoinError::RoomNotFound);
    // The code is free again.
    ASSERT_TRUE(Create(b, "MNPQR"));
}

} // namespace
