// Hosted matches on the relay: only a connection that proves the node's host secret for its own
// user id becomes a host; a host takes a hosted room as its master for good, unlisted among the
// players; players may then only steer (passed to the host alone), tell their profile and come
// and go; a host that goes is asked for again; this machine's hosts are exempt from the
// per-address connection limits; and the client library's side of all of it.
#include "net_harness.h"
#include "processes.h"

#include "netservice/relay/metrics.h"
#include "netservice/wire/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <sys/socket.h>

namespace {
using namespace nettest;
using R = ServerStats::Reject;

constexpr char kSecret[] = "host-secret-of-the-test-node-0123";
using Proofs = std::vector<std::vector<std::uint8_t>>;

struct Provider : MatchHostProvider {
    std::vector<std::pair<std::string, std::string>> asked; // version, room
    void HostRoom(const std::string& version, const std::string& name) override {
        asked.emplace_back(version, name);
    }
};

ServerSettings HostedSettings(const std::string& secret = kSecret) {
    ServerSettings s = Harness::TestSettings();
    s.hostSecret = secret;
    return s;
}

RoomOptions Options(int capacity, int emptyRoomTtlMs) {
    RoomOptions o = GameRoomOptions();
    o.capacity = capacity;
    o.emptyRoomTtlMs = emptyRoomTtlMs;
    return o;
}

std::vector<PlayerId> Ids(const std::vector<Player>& players) {
    std::vector<PlayerId> ids;
    for (const auto& p : players)
        ids.push_back(p.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A relay that hosts matches, with helpers for its players and hosts.
struct Hosted : ::testing::Test {
    Provider provider;
    Harness h{HostedSettings(), &provider};

    bool Create(TestClient& c, const std::string& name, const RoomOptions& o = GameRoomOptions()) {
        if (!c->IsConnected() && !h.Connect(c))
            return false;
        c->CreateRoom(name, o);
        return h.PumpUntil([&] { return c->InRoom(); });
    }
    bool Join(TestClient& c, const std::string& name) {
        if (!c->IsConnected() && !h.Connect(c))
            return false;
        c->JoinRoom(name);
        return h.PumpUntil([&] { return c->InRoom(); });
    }
    // Connects c as a match host of the node and takes the room.
    bool TakeRoom(TestClient& c, const std::string& name) {
        if (!c->IsConnected() && !h.Connect(c))
            return false;
        c->SendHostHello(HostProof(kSecret, c->UserId()));
        c->HostRoom(name);
        return h.PumpUntil([&] { return c->InRoom() || !c.rec.joinFailed.empty(); }) && c->InRoom();
    }
    std::uint64_t Rejected(R r) { return h.server.Stats().rejected[r]; }
};

TEST(HostRole, OnlyTheNodesSecretProvedForTheConnectionsOwnUserIdMakesAHost) {
    const std::string wrongSecret = "another-nodes-secret-0123456789ab";
    struct Case {
        const char* what;
        bool provider;
        std::string serverSecret;
        // The proofs the connection sends, given its own user id and another connection's.
        std::function<Proofs(const std::string&, const std::string&)> proofs;
        bool host;
    } cases[] = {
        {"the right proof", true, kSecret,
         [](const std::string& own, const std::string&) { return Proofs{HostProof(kSecret, own)}; }, true},
        {"a proof made for another user id", true, kSecret,
         [](const std::string&, const std::string& other) { return Proofs{HostProof(kSecret, other)}; },
         false},
        {"a proof under another secret", true, kSecret,
         [&](const std::string& own, const std::string&) { return Proofs{HostProof(wrongSecret, own)}; },
         false},
        {"an empty proof", true, kSecret,
         [](const std::string&, const std::string&) { return Proofs{std::vector<std::uint8_t>{}}; }, false},
        {"the right proof after a wrong one", true, kSecret,
         [](const std::string& own, const std::string& other) {
             return Proofs{HostProof(kSecret, other), HostProof(kSecret, own)};
         },
         false},
        {"a relay without a provider", false, kSecret,
         [](const std::string& own, const std::string&) { return Proofs{HostProof(kSecret, own)}; }, false},
        {"a relay without a host secret", true, "",
         [](const std::string& own, const std::string&) { return Proofs{HostProof("", own)}; }, false},
    };
    auto logged = std::make_shared<std::string>();
    auto logMutex = std::make_shared<std::mutex>();
    SetLogCallback([logged, logMutex](LogLevel, std::string_view t) {
        std::lock_guard lock(*logMutex);
        logged->append(t).push_back('\n');
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Provider provider;
        Harness h(HostedSettings(c.serverSecret), c.provider ? &provider : nullptr);
        bool hostedNode = c.provider && !c.serverSecret.empty();
        TestClient a;
        ASSERT_TRUE(h.Connect(a));
        a->CreateRoom("abc", GameRoomOptions());
        ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom(); }));
        EXPECT_EQ(a->RoomHosted(), hostedNode);
        EXPECT_EQ(a->IsMasterClient(), !hostedNode); // players never master a hosted room
        EXPECT_EQ(provider.asked.size(), hostedNode ? 1u : 0u);

        RawPeer host;
        ASSERT_TRUE(h.ConnectRaw(host));
        std::string own = host.Last<msg::Welcome>()->userId;
        auto proofs = c.proofs(own, a->UserId());
        for (const auto& p : proofs)
            host.Send(msg::HostHello{p});
        host.Send(msg::HostRoom{"abc"});
        ASSERT_TRUE(
            h.PumpUntil([&] { return host.Count<msg::Joined>() + host.Count<msg::JoinFailed>() > 0; }));
        if (c.host) {
            ASSERT_EQ(host.Count<msg::Joined>(), 1);
            const msg::Joined& j = *host.Last<msg::Joined>();
            EXPECT_TRUE(j.hosted);
            EXPECT_EQ(j.master, j.localPlayer);
            EXPECT_EQ(Ids(j.players), std::vector<PlayerId>{a->LocalPlayer()}); // the host is not listed
            EXPECT_TRUE(j.rejoinToken.empty());
            EXPECT_TRUE(h.PumpUntil([&] { return a->MasterClient() == j.localPlayer; }));
            EXPECT_EQ(h.server.Stats().hostedRooms, 1u);
            EXPECT_EQ(h.server.Stats().rejected[R::HostOnly], 0u);
            // The host steers nothing: steering is a player's.
            static const std::uint8_t in[] = {1, 2};
            host.Send(msg::Steer{1, 1, in, false}, kChannelStream, false);
            EXPECT_TRUE(h.PumpUntil([&] { return h.server.Stats().rejected[R::HostOnly] == 1; }));
        } else {
            ASSERT_EQ(host.Count<msg::JoinFailed>(), 1);
            EXPECT_EQ(host.Last<msg::JoinFailed>()->error, JoinError::RoomNotFound);
            // Each hello is refused, and so is taking a room without being a host.
            EXPECT_TRUE(
                h.PumpUntil([&] { return h.server.Stats().rejected[R::HostOnly] == proofs.size() + 1; }));
            EXPECT_EQ(h.server.Stats().hostedRooms, 0u);
            EXPECT_EQ(a->MasterClient(), hostedNode ? kNoPlayer : a->LocalPlayer());
        }
    }
    SetLogCallback(nullptr);
    std::lock_guard lock(*logMutex);
    EXPECT_EQ(logged->find(kSecret), std::string::npos);
    EXPECT_EQ(logged->find(wrongSecret), std::string::npos);
}

TEST_F(Hosted, TheHostIsTheRoomsUnlistedMasterAndOnlyPlayersFillTheRoom) {
    TestClient a, b, c, host, next;
    a->SendProfile("Ann", "FOX_NINJA"); // before connecting: told once connected
    ASSERT_TRUE(Create(a, "abc", Options(2, 0)));
    ASSERT_EQ(provider.asked.size(), 1u);
    EXPECT_EQ(provider.asked[0], std::make_pair(std::string("1.3"), std::string("abc")));
    EXPECT_TRUE(a->RoomHosted());
    EXPECT_FALSE(a->IsHost());
    EXPECT_EQ(a->MasterClient(), kNoPlayer);
    ASSERT_TRUE(Join(b, "abc"));
    EXPECT_EQ(b->MasterClient(), kNoPlayer);
    EXPECT_EQ(provider.asked.size(), 1u); // asked once per room

    ASSERT_TRUE(TakeRoom(host, "abc"));
    PlayerId hostId = host->LocalPlayer();
    EXPECT_TRUE(host->IsHost());
    EXPECT_TRUE(host->IsMasterClient());
    EXPECT_TRUE(host->RoomHosted());
    EXPECT_EQ(Ids(host->Players()), (std::vector<PlayerId>{a->LocalPlayer(), b->LocalPlayer()}));
    ASSERT_TRUE(h.PumpUntil([&] { return host.rec.profiles.size() == 1 && b->MasterClient() == hostId; }));
    EXPECT_EQ(host.rec.profiles[0].player, a->LocalPlayer());
    EXPECT_EQ(host.rec.profiles[0].nickname, "Ann");
    EXPECT_EQ(host.rec.profiles[0].look, "FOX_NINJA");
    EXPECT_TRUE(h.PumpUntil([&] { return a->MasterClient() == hostId; }));
    EXPECT_FALSE(a->IsMasterClient());
    EXPECT_EQ(a->Players().size(), 2u);  // a and b; the host is not a player
    EXPECT_EQ(a.rec.entered.size(), 1u); // b only
    EXPECT_EQ(h.server.Stats().hostedRooms, 1u);
    MetricsSample sample{h.server.Stats()};
    EXPECT_NE(PrometheusText(sample).find("\nsplashbrawl_relay_hosted_rooms 1\n"), std::string::npos);

    // Two players fill a room of two: the host takes no place.
    ASSERT_TRUE(h.Connect(c));
    c->JoinRoom("abc");
    ASSERT_TRUE(h.PumpUntil([&] { return !c.rec.joinFailed.empty(); }));
    EXPECT_EQ(c.rec.joinFailed[0].second, JoinError::RoomFull);
    // A profile told in the room reaches the host.
    b->SendProfile("Bo", "CAT");
    ASSERT_TRUE(h.PumpUntil([&] { return host.rec.profiles.size() == 2; }));
    EXPECT_EQ(host.rec.profiles[1].player, b->LocalPlayer());

    // The host leaves: the room has no master until the next host, which the provider is asked for.
    host->LeaveRoom();
    ASSERT_TRUE(
        h.PumpUntil([&] { return a->MasterClient() == kNoPlayer && b->MasterClient() == kNoPlayer; }));
    EXPECT_TRUE(a.rec.left.empty());
    EXPECT_EQ(a->Players().size(), 2u);
    ASSERT_EQ(provider.asked.size(), 2u);
    EXPECT_EQ(provider.asked[1].second, "abc");
    h.PumpFor(50);
    EXPECT_EQ(h.server.Stats().hostedRooms, 0u);
    // Nobody else may take it but a host, and a room gets one host at a time.
    ASSERT_TRUE(TakeRoom(next, "abc"));
    EXPECT_TRUE(host->HostRoom("abc"));
    ASSERT_TRUE(h.PumpUntil([&] { return !host.rec.joinFailed.empty(); }));
    EXPECT_EQ(host.rec.joinFailed[0].second, JoinError::RoomNotFound);
    ASSERT_TRUE(h.PumpUntil(
        [&] { return next.rec.profiles.size() == 2 && a->MasterClient() == next->LocalPlayer(); }));

    // The players go: the room closes and its host is out of it.
    a->LeaveRoom();
    b->LeaveRoom();
    ASSERT_TRUE(h.PumpUntil([&] { return next.rec.leftRoom == 1; }));
    EXPECT_FALSE(next->InRoom());
    EXPECT_FALSE(next->IsHost());
    h.PumpFor(50);
    EXPECT_EQ(h.server.Stats().rooms, 0u);
    EXPECT_EQ(provider.asked.size(), 2u);
    EXPECT_EQ(Rejected(R::HostOnly), 0u);
}

TEST_F(Hosted, ARoomHoldingOnlyItsHostIsEmptyAndExpires) {
    TestClient a;
    RawPeer host;
    ASSERT_TRUE(Create(a, "abc", Options(4, 300)));
    ASSERT_TRUE(h.ConnectRaw(host));
    host.Send(msg::HostHello{HostProof(kSecret, host.Last<msg::Welcome>()->userId)});
    host.Send(msg::HostRoom{"abc"});
    ASSERT_TRUE(h.PumpUntil([&] { return host.Count<msg::Joined>() == 1; }));
    a->LeaveRoom();
    ASSERT_TRUE(h.PumpUntil([&] { return host.Count<msg::PlayerLeft>() == 1; }));
    EXPECT_EQ(h.server.Stats().activeRooms, 0u);
    EXPECT_EQ(h.server.Stats().rooms, 1u); // for its empty-room time
    ASSERT_TRUE(h.PumpUntil([&] { return host.Count<msg::Left>() == 1; }));
    EXPECT_EQ(h.server.Stats().rooms, 0u);
    EXPECT_EQ(provider.asked.size(), 1u); // no players, no new host
}

TEST_F(Hosted, AHostThatDropsIsReplacedAndTheNextOneFindsTheRoomAsItWas) {
    TestClient a, next;
    RawPeer host;
    ASSERT_TRUE(Create(a, "abc"));
    ASSERT_TRUE(h.ConnectRaw(host));
    host.Send(msg::HostHello{HostProof(kSecret, host.Last<msg::Welcome>()->userId)});
    host.Send(msg::HostRoom{"abc"});
    ASSERT_TRUE(h.PumpUntil([&] { return host.Count<msg::Joined>() == 1; }));
    PlayerId hostId = host.Last<msg::Joined>()->localPlayer;
    host.Send(msg::Instantiate{"Arena", {}, {}, 0, {5}, OwnershipOption::Fixed, true, {}});
    host.Send(msg::SetProperty{"mode", "match"});
    ASSERT_TRUE(h.PumpUntil([&] { return a.rec.created.size() == 1 && a->MasterClient() == hostId; }));

    host.Drop(); // no goodbye: the relay notices by time-out
    ASSERT_TRUE(h.PumpUntil([&] { return a->MasterClient() == kNoPlayer; }, 3000));
    EXPECT_TRUE(a.rec.left.empty() && a.rec.inactive.empty());
    EXPECT_EQ(provider.asked.size(), 2u);
    EXPECT_EQ(a.rec.destroyed.size(), 0u); // the room's objects stay for the next host
    ASSERT_TRUE(TakeRoom(next, "abc"));
    ASSERT_TRUE(h.PumpUntil([&] { return a->MasterClient() == next->LocalPlayer(); }));
    EXPECT_NE(next->FindObject(5), nullptr);
    EXPECT_TRUE(next->IsMine(5));
    EXPECT_EQ(next->RoomProperty("mode"), "match");
}

// Room "abc": player a, its host, a room fighter and a takeover view the host made, and the
// hostile player evil.
struct HostedRoom : Hosted {
    TestClient a, host;
    RawPeer evil;
    ViewId fighter = kNoView, ball = kNoView;
    PlayerId evilId = kNoPlayer;

    void SetUp() override {
        ASSERT_TRUE(Create(a, "abc"));
        ASSERT_TRUE(TakeRoom(host, "abc"));
        fighter = host->InstantiateRoomObject("Fighter", {}, {});
        InstantiateOptions takeover;
        takeover.ownership = OwnershipOption::Takeover;
        ball = host->InstantiateRoomObject("Ball", {}, {}, {}, takeover);
        ASSERT_TRUE(h.PumpUntil([&] { return a.rec.created.size() == 2; }));
        ASSERT_TRUE(h.ConnectRaw(evil));
        evil.Send(msg::Profile{"Eve", "RAT"});
        evil.Send(msg::JoinRoom{"abc"});
        ASSERT_TRUE(
            h.PumpUntil([&] { return evil.Count<msg::Joined>() == 1 && evil.Count<msg::Created>() == 2; }));
        evilId = evil.Last<msg::Joined>()->localPlayer;
        ASSERT_TRUE(h.PumpUntil([&] { return host.rec.profiles.size() == 1; }));
        EXPECT_EQ(host.rec.profiles[0].player, evilId);
        EXPECT_EQ(host.rec.profiles[0].nickname, "Eve");
    }
};

TEST_F(HostedRoom, APlayerMayNotChangeTheMatchOnlySteerIt) {
    static const std::uint8_t payload[] = {0xc3};
    ViewId evilOwn = evilId * kViewIdBlock + 1;
    struct Case {
        const char* what;
        Message m;
        std::uint8_t channel;
    } cases[] = {
        {"load a level", msg::LoadLevel{"Level0"}, kChannelReliable},
        {"create its own object",
         msg::Instantiate{"Player", {}, {}, 0, {evilOwn}, OwnershipOption::Fixed, false, {}},
         kChannelReliable},
        {"create a room object",
         msg::Instantiate{"BotMP", {}, {}, 0, {500}, OwnershipOption::Takeover, true, {}}, kChannelReliable},
        {"destroy a fighter", msg::Destroy{fighter}, kChannelReliable},
        {"call on a fighter", msg::Rpc{fighter, "Victory", RpcTarget::All, true, {}}, kChannelReliable},
        {"stream a fighter", msg::Stream{fighter, 1.0, payload}, kChannelStream},
        {"take over a view", msg::RequestOwnership{ball}, kChannelReliable},
        {"hand a view to itself", msg::TransferOwnership{fighter, 0}, kChannelReliable},
        {"set a room property", msg::SetProperty{"finished", "true"}, kChannelReliable},
        {"close the room", msg::SetRoomOpen{false}, kChannelReliable},
        {"open the room", msg::SetRoomOpen{true}, kChannelReliable},
    };
    std::uint64_t violationsBefore = h.server.Stats().rejectedTotal;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint64_t before = Rejected(R::HostOnly);
        evil.Send(c.m, c.channel, c.channel == kChannelReliable);
        EXPECT_TRUE(h.PumpUntil([&] { return Rejected(R::HostOnly) == before + 1; }));
    }
    EXPECT_EQ(h.server.Stats().rejectedTotal, violationsBefore + std::size(cases));
    h.PumpFor(50);
    // Nothing of it reached anyone: the room is as the host made it.
    EXPECT_EQ(a.rec.created.size(), 2u);
    EXPECT_TRUE(a.rec.destroyed.empty() && a.rec.rpcs.empty() && a.rec.streams.empty());
    EXPECT_TRUE(a.rec.properties.empty() && a.rec.levels.empty() && a.rec.transfers.empty());
    EXPECT_TRUE(host.rec.ownershipRequests.empty() && host.rec.transfers.empty());
    EXPECT_TRUE(a->CurrentRoomOptions().open);
    EXPECT_EQ(evil.Count<msg::Destroyed>(), 2); // its refused creations, so it drops its copies
    EXPECT_TRUE(host->IsMine(fighter) && host->IsMine(ball));

    // Steering goes to the host alone, stamped with the sender.
    static const std::uint8_t in[] = {0x7f, 0x81, 0x00, 0x10};
    evil.Send(msg::Steer{fighter, 77, in, true}, kChannelStream, false);
    ASSERT_TRUE(h.PumpUntil([&] { return host.rec.steers.size() == 1; }));
    const SteerRecord& s = host.rec.steers[0];
    EXPECT_EQ(s.player, evilId);
    EXPECT_EQ(s.view, fighter);
    EXPECT_EQ(s.tick, 77u);
    EXPECT_EQ(s.inputs, std::vector<std::uint8_t>(std::begin(in), std::end(in)));
    EXPECT_TRUE(s.boost);
    h.PumpFor(50);
    EXPECT_EQ(evil.Count<msg::PlayerSteer>(), 0);
    // Steering out of turn (oversized, odd) is malformed; outside a hosted room it is refused.
    std::vector<std::uint8_t> tooLong(2 * kMaxSteerTicks + 2, 0);
    std::uint64_t malformed = Rejected(R::Malformed);
    evil.Send(msg::Steer{fighter, 78, tooLong, false}, kChannelStream, false);
    EXPECT_TRUE(h.PumpUntil([&] { return Rejected(R::Malformed) == malformed + 1; }));
    EXPECT_EQ(host.rec.steers.size(), 1u);
    evil.Send(msg::LeaveRoom{});
    ASSERT_TRUE(h.PumpUntil([&] { return evil.Count<msg::Left>() == 1; }));
    std::uint64_t before = Rejected(R::HostOnly);
    evil.Send(msg::Steer{fighter, 79, in, false}, kChannelStream, false);
    EXPECT_TRUE(h.PumpUntil([&] { return Rejected(R::HostOnly) == before + 1; }));
}

TEST_F(HostedRoom, TheHostMayDoWhatAMasterMay) {
    std::uint64_t refused = h.server.Stats().rejectedTotal;
    ViewId own = host->Instantiate("Prop", {}, {});
    EXPECT_NE(own, kNoView);
    EXPECT_TRUE(host->Rpc(fighter, "OnKill", RpcTarget::Others, true, {Value(3)}));
    host->SetRoomProperty("finished", "true");
    EXPECT_TRUE(host->SetRoomOpen(false));
    host->LoadLevel("Level2");
    a->SetAutomaticallySyncScene(true);
    host->ObserveView(fighter, [](StreamWriter& w) { w.Write(Value(1.5f)); });
    ASSERT_TRUE(h.PumpUntil([&] {
        return a.rec.created.size() == 3 && a.rec.RpcCount("OnKill") == 1 && !a.rec.properties.empty() &&
               !a->CurrentRoomOptions().open && a->CurrentLevel() == "Level2" && !a.rec.streams.empty();
    }));
    ASSERT_TRUE(host->Destroy(own));
    host->TransferOwnership(ball, a->LocalPlayer());
    ASSERT_TRUE(h.PumpUntil([&] { return a.rec.destroyed.size() == 1 && a->IsMine(ball); }));
    // A view handed to a player is still the host's to stream: the player's client keeps quiet.
    a->ObserveView(ball, [](StreamWriter& w) { w.Write(Value(2.5f)); });
    h.PumpFor(200);
    EXPECT_EQ(h.server.Stats().rejectedTotal, refused);
    // A later player sees what the host buffered.
    TestClient late;
    ASSERT_TRUE(h.Connect(late));
    host->SetRoomOpen(true);
    h.PumpFor(50);
    late->JoinRoom("abc");
    ASSERT_TRUE(h.PumpUntil([&] { return late->InRoom() && late.rec.RpcCount("OnKill") == 1; }));
    EXPECT_EQ(late->MasterClient(), host->LocalPlayer());
    EXPECT_TRUE(late->RoomHosted());
}

TEST_F(Hosted, SteeringBeforeTheHostArrivesIsDroppedUncounted) {
    TestClient a, host;
    ASSERT_TRUE(Create(a, "abc"));
    static const std::uint8_t in[] = {1, 2};
    EXPECT_TRUE(a->Steer(1, 1, in, false));
    EXPECT_FALSE(a->Steer(1, 1, std::span(in, 1), false)); // half a tick
    h.PumpFor(100);
    EXPECT_EQ(h.server.Stats().rejectedTotal, 0u);
    ASSERT_TRUE(TakeRoom(host, "abc"));
    EXPECT_FALSE(host->Steer(1, 1, in, false)); // the host has nobody to steer for
    EXPECT_TRUE(a->Steer(1, 2, in, false));
    ASSERT_TRUE(h.PumpUntil([&] { return host.rec.steers.size() == 1; }));
    EXPECT_EQ(host.rec.steers[0].tick, 2u);
    EXPECT_TRUE(a.rec.steers.empty());
}

TEST_F(Hosted, ADroppedPlayerTakesItsPlaceBackUnderTheSameHost) {
    TestClient a, b, host;
    a->SendProfile("Ann", "FOX");
    ASSERT_TRUE(Create(a, "abc"));
    ASSERT_TRUE(Join(b, "abc"));
    ASSERT_TRUE(TakeRoom(host, "abc"));
    PlayerId hostId = host->LocalPlayer(), id = a->LocalPlayer();
    ASSERT_TRUE(h.PumpUntil([&] { return host.rec.profiles.size() == 1 && a->MasterClient() == hostId; }));

    // a's network stalls until the relay drops it.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (host.rec.inactive.empty() && std::chrono::steady_clock::now() < until) {
        h.server.Poll(1);
        b->Service();
        host->Service();
    }
    ASSERT_EQ(host.rec.inactive.size(), 1u);
    EXPECT_EQ(host.rec.inactive[0].id, id);
    ASSERT_TRUE(h.PumpUntil([&] { return !a.rec.disconnected.empty(); }, 4000));

    a->Connect(h.ClientCfg());
    ASSERT_TRUE(h.PumpUntil([&] { return a->IsConnected(); }));
    ASSERT_TRUE(a->RejoinRoom());
    ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom() && host.rec.entered.size() == 1; }));
    EXPECT_EQ(a->LocalPlayer(), id);
    EXPECT_TRUE(a->RoomHosted());
    EXPECT_EQ(a->MasterClient(), hostId);
    EXPECT_EQ(Ids(a->Players()), (std::vector<PlayerId>{id, b->LocalPlayer()}));
    EXPECT_EQ(Ids(host->Players()), (std::vector<PlayerId>{id, b->LocalPlayer()}));
    // Its client told the profile again on the new connection.
    ASSERT_TRUE(h.PumpUntil([&] { return host.rec.profiles.size() == 2; }));
    EXPECT_EQ(host.rec.profiles[1].player, id);
    EXPECT_EQ(host.rec.profiles[1].nickname, "Ann");
    // The master never moved to a player.
    for (PlayerId m : b.rec.masters)
        EXPECT_EQ(m, hostId);
    EXPECT_TRUE(host->IsMasterClient());
}

TEST(HostedClient, TimeSinceTheRelayLastSpokeCountsItsClockAnswers) {
    Harness h;
    TestClient c;
    EXPECT_EQ(c->SecondsSinceReceive(), 0.0);
    ASSERT_TRUE(h.Connect(c));
    EXPECT_LT(c->SecondsSinceReceive(), 0.5);
    // The relay says nothing for a while: only the client runs.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until)
        c->Service();
    EXPECT_GE(c->SecondsSinceReceive(), 0.25);
    // Idle but connected, the clock's answers keep it low.
    ASSERT_TRUE(h.PumpUntil([&] { return c->SecondsSinceReceive() < 0.1; }));
    c->Disconnect();
    ASSERT_TRUE(h.PumpUntil([&] { return !c.rec.disconnected.empty(); }));
    EXPECT_EQ(c->SecondsSinceReceive(), 0.0);
}

TEST_F(Hosted, AProfileIsToldAgainOnEveryNewConnectionBeforeItJoins) {
    TestClient c, host;
    EXPECT_FALSE(c->SendProfile("Ann", "FOX")); // not connected: kept for later
    ASSERT_TRUE(Create(c, "abc"));
    ASSERT_TRUE(TakeRoom(host, "abc"));
    ASSERT_TRUE(h.PumpUntil([&] { return host.rec.profiles.size() == 1; }));
    c->Disconnect();
    ASSERT_TRUE(h.PumpUntil([&] { return !c.rec.disconnected.empty(); }));
    c->Connect(h.ClientCfg());
    ASSERT_TRUE(h.PumpUntil([&] { return c->IsConnected(); }));
    ASSERT_TRUE(Join(c, "abc")); // the room lives on for its empty-room time
    ASSERT_TRUE(h.PumpUntil([&] { return host.rec.profiles.size() == 2; }));
    EXPECT_EQ(host.rec.profiles[1].player, c->LocalPlayer());
    EXPECT_EQ(host.rec.profiles[1].look, "FOX");
}

// A room made through a redirect ticket is hosted on the node that holds it, and the player's
// profile follows it there.
TEST(HostedCluster, ARoomMadeThroughARedirectIsHostedOnTheNodeThatHoldsIt) {
    RedisServer redis;
    ASSERT_TRUE(redis.Running()) << "redis-server did not start";
    auto node = [&] {
        ServerSettings s = HostedSettings();
        s.port = FreePort(SOCK_DGRAM);
        s.advertise = "127.0.0.1:" + std::to_string(s.port);
        s.webPort = -1;
        s.clusterUrl = redis.Url();
        s.clusterSecret = "test-cluster-secret-0123456789";
        s.heartbeatMs = 200;
        return s;
    };
    Provider here, there;
    Harness h(node(), &here);
    RelayServer other(node());
    other.SetHostProvider(&there);
    ASSERT_TRUE(other.Start());
    h.AddServer(other);
    h.PumpFor(500); // each node has seen the other in a heartbeat

    TestClient busy, c, host;
    ASSERT_TRUE(h.Connect(busy)); // the other node is the less loaded one
    c->SendProfile("Ann", "FOX");
    ASSERT_TRUE(h.Connect(c));
    c->CreateRoom("abc", GameRoomOptions());
    ASSERT_TRUE(h.PumpUntil([&] { return c->InRoom(); }, 5000));
    EXPECT_EQ(h.server.Stats().redirects, 1u);
    EXPECT_TRUE(c->RoomHosted());
    EXPECT_TRUE(here.asked.empty());
    ASSERT_EQ(there.asked.size(), 1u);
    EXPECT_EQ(there.asked[0].second, "abc");

    h.Add(host);
    ClientSettings cfg = h.ClientCfg();
    cfg.port = other.Port();
    host->Connect(cfg);
    ASSERT_TRUE(h.PumpUntil([&] { return host->IsConnected(); }));
    host->SendHostHello(HostProof(kSecret, host->UserId()));
    host->HostRoom("abc");
    ASSERT_TRUE(h.PumpUntil([&] { return host->IsHost() && host.rec.profiles.size() == 1; }));
    EXPECT_EQ(host.rec.profiles[0].nickname, "Ann");
    EXPECT_EQ(other.Stats().hostedRooms, 1u);
}

// A node's hosts all connect from this machine, one connection per hosted room.
TEST(HostedRelay, ABurstOfLoopbackConnectionsIsAdmittedOnlyWhenTheNodeHostsMatches) {
    constexpr int kBurst = 200;
    for (bool hosting : {true, false}) {
        SCOPED_TRACE(hosting ? "hosting" : "not hosting");
        ServerSettings s; // the per-address limits as deployed: 64 connections, 20 a second
        s.port = 0;
        s.maxConnectsPerSecond = 1000;
        s.hostSecret = kSecret;
        ASSERT_LT(s.maxPeersPerAddress, kBurst);
        Provider provider;
        Harness h(s, hosting ? &provider : nullptr);
        std::vector<std::unique_ptr<RawPeer>> peers;
        for (int i = 0; i < kBurst; ++i) {
            peers.push_back(std::make_unique<RawPeer>());
            h.Dial(*peers.back());
        }
        // Without hosting, ENet turns away most of them unheard; the rest are refused or admitted.
        if (hosting)
            ASSERT_TRUE(h.PumpUntil(
                [&] { return h.server.Stats().clients == static_cast<std::size_t>(kBurst); }, 5000));
        else
            h.PumpFor(500);
        ServerStats st = h.server.Stats();
        if (hosting) {
            EXPECT_EQ(st.clients, static_cast<std::size_t>(kBurst));
            EXPECT_EQ(st.connectsRefused, 0u);
        } else {
            EXPECT_LE(st.clients, static_cast<std::size_t>(s.maxPeersPerAddress));
            EXPECT_GT(st.connectsRefused, 0u);
        }
    }
}

} // namespace
