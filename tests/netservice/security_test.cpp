// The relay trusts no client: requests from a member without the right, for a room it is not
// in or for targets that do not exist are refused and counted; oversized and malformed input is
// dropped; a client that keeps breaking the rules, floods, or never says hello is disconnected;
// and the connection limits hold. The hostile side is a raw peer speaking the protocol. Every case
// runs over ENet and again over the web port's WebSockets (then the honest member b and the hostile
// one use WebSockets while the master stays on ENet: one room, both transports).
#include "net_harness.h"

#include <gtest/gtest.h>

namespace {
using namespace nettest;
using R = ServerStats::Reject;

// Room "abc": honest master a with a fixed player object and a room object, honest member b,
// and the hostile member evil.
struct Hostile : ::testing::TestWithParam<TransportKind> {
    // The harness keeps plain pointers to the clients and raw peers added to it, so they must live
    // as long as anything pumps. This holds for those a test declares itself: no pumping after
    // they leave their scope.
    Harness h;
    TestClient a, b;
    RawPeer evil{GetParam()};
    ViewId player = kNoView, bot = kNoView;
    PlayerId evilId = kNoPlayer;

    // Builds the room in a fixed order: a creates it and both objects first, so b and evil join a
    // room that has contents and each wait for two creations. After that every honest recorder has
    // a known state, and the tests count from there.
    void SetUp() override {
        ASSERT_TRUE(h.Connect(a));
        ASSERT_TRUE(h.Connect(b, GetParam()));
        a->CreateRoom("abc", GameRoomOptions());
        ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom(); }));
        player = a->Instantiate("Player", {}, {});
        bot = a->InstantiateRoomObject("BotMP", {}, {});
        b->JoinRoom("abc");
        ASSERT_TRUE(h.PumpUntil([&] { return b->InRoom() && b.rec.created.size() == 2; }));
        ASSERT_TRUE(h.ConnectRaw(evil));
        evil.Send(msg::JoinRoom{"abc"});
        ASSERT_TRUE(
            h.PumpUntil([&] { return evil.Count<msg::Joined>() == 1 && evil.Count<msg::Created>() == 2; }));
        // The id is copied out at once because Last points into the received vector, which may
        // move as messages arrive. The wait above guarantees that a Joined is there.
        evilId = evil.Last<msg::Joined>()->localPlayer;
    }
    // The counters run for the life of the server, so tests compare against a value read
    // beforehand.
    std::uint64_t Rejected(R r) { return h.server.Stats().rejected[r]; }
    // Sends m from evil and waits until the server has counted one more refusal of kind r.
    bool Refused(const Message& m, R r, std::uint8_t channel = kChannelReliable) {
        // Waits for exactly one more. If a message were counted twice within one pump, the
        // equality would never hold and the wait would time out as false. Only the reliable
        // channel is sent reliably; stream samples go as a client would send them.
        std::uint64_t before = Rejected(r);
        evil.Send(m, channel, channel == kChannelReliable);
        return h.PumpUntil([&] { return Rejected(r) == before + 1; });
    }
};

TEST_P(Hostile, RequestsWithoutTheRightAreRefusedAndChangeNothing) {
    // An id from evil's own range. This creation is legitimate, and b seeing a third object proves
    // that the server took it; the cases for an id in use and for giving a view away need an
    // object that evil really owns.
    ViewId evilOwn = evilId * kViewIdBlock + 1;
    evil.Send(msg::Instantiate{"Player", {}, {}, 0, {evilOwn}, OwnershipOption::Fixed, false, {}});
    ASSERT_TRUE(h.PumpUntil([&] { return b.rec.created.size() == 3; }));
    // A well-formed MessagePack true, so a refused stream is refused for its owner and not for its
    // contents.
    static const std::uint8_t payload[] = {0xc3};
    // Each request is well formed and names the one reason the server must count. A request
    // refused for some other reason leaves that counter still and fails its case.
    struct Case {
        const char* what;
        Message m;
        R reason;
        std::uint8_t channel;
    } cases[] = {
        {"destroy another player's object", msg::Destroy{player}, R::NotOwner, kChannelReliable},
        {"destroy a room object without being master", msg::Destroy{bot}, R::NotOwner, kChannelReliable},
        {"stream another player's view", msg::Stream{player, 1.0, payload}, R::NotOwner, kChannelStream},
        {"stream a room object's view", msg::Stream{bot, 1.0, payload}, R::NotOwner, kChannelStream},
        {"transfer another player's view", msg::TransferOwnership{player, 0}, R::NotOwner, kChannelReliable},
        {"grab a room object's view", msg::TransferOwnership{bot, 3}, R::NotOwner, kChannelReliable},
        {"load a level without being master", msg::LoadLevel{"Level0"}, R::NotMaster, kChannelReliable},
        {"create a room object without being master",
         msg::Instantiate{"BotMP", {}, {}, 0, {500}, OwnershipOption::Takeover, true, {}}, R::NotMaster,
         kChannelReliable},
        {"create with an id from another player's range",
         msg::Instantiate{"Player", {}, {}, 0, {player + 1}, OwnershipOption::Fixed, false, {}}, R::BadViewId,
         kChannelReliable},
        {"create with an id in use",
         msg::Instantiate{"Player", {}, {}, 0, {evilOwn}, OwnershipOption::Fixed, false, {}}, R::BadViewId,
         kChannelReliable},
        {"create with one id twice",
         msg::Instantiate{"Player", {}, {}, 0, {evilOwn + 1, evilOwn + 1}, OwnershipOption::Fixed, false, {}},
         R::BadViewId, kChannelReliable},
        {"create with a room id as a player",
         msg::Instantiate{"P", {}, {}, 0, {7}, OwnershipOption::Fixed, false, {}}, R::BadViewId,
         kChannelReliable},
        {"call a view that does not exist", msg::Rpc{4242, "OnSkinChange", RpcTarget::Others, true, {}},
         R::NoSuchView, kChannelReliable},
        {"destroy a view that does not exist", msg::Destroy{4242}, R::NoSuchView, kChannelReliable},
        {"give a view to a player who is not there", msg::TransferOwnership{evilOwn, 99}, R::BadTarget,
         kChannelReliable},
        {"give a player's view to the room", msg::TransferOwnership{evilOwn, kRoomOwner}, R::BadTarget,
         kChannelReliable},
        {"request a fixed view", msg::RequestOwnership{player}, R::BadTarget, kChannelReliable},
        {"say hello twice", msg::Hello{"1.3"}, R::WrongDirection, kChannelReliable},
        {"send a server message", msg::MasterChanged{evilId}, R::WrongDirection, kChannelReliable},
    };
    // All cases run on one connection, so their refusals add up: a case added to the table brings
    // evil closer to being disconnected, and the check at the end has to be counted again.
    for (const auto& c : cases)
        EXPECT_TRUE(Refused(c.m, c.reason, c.channel)) << c.what;
    // That nothing arrives cannot be waited for, so this leaves time for anything wrongly
    // forwarded to come in before the recorders are read.
    h.PumpFor(50);
    // Nothing of it reached the honest clients or changed the room.
    EXPECT_TRUE(a.rec.destroyed.empty());
    EXPECT_TRUE(b.rec.destroyed.empty());
    EXPECT_TRUE(b.rec.streams.empty());
    EXPECT_TRUE(a.rec.transfers.empty());
    EXPECT_TRUE(b.rec.transfers.empty());
    EXPECT_TRUE(b.rec.levels.empty());
    EXPECT_TRUE(b.rec.rpcs.empty());
    EXPECT_TRUE(b.rec.masters.empty());
    // Two objects from SetUp and the one evil was allowed to create.
    EXPECT_EQ(b.rec.created.size(), 3u);
    EXPECT_TRUE(a->IsMine(player));
    EXPECT_TRUE(a->IsMasterClient());
    EXPECT_FALSE(evil.disconnected); // 19 refusals stay under the default limit of 20
}

TEST_P(Hostile, ATakeoverViewIsStreamedAndRemovedOnlyByWhoeverTookIt) {
    // Any member may take such a view by asking, but until then it is the master's to drive.
    ViewId taken = a->InstantiateRoomObject("BotMP", {}, {}, {}, {0, OwnershipOption::Takeover, 1});
    // evil must have heard of the object too, so that it acts on a view it knows, as a real member
    // would.
    ASSERT_TRUE(h.PumpUntil([&] { return evil.Count<msg::Created>() == 3 && b.rec.created.size() == 3; }));
    static const std::uint8_t payload[] = {0xc3};
    EXPECT_TRUE(Refused(msg::Stream{taken, 1.0, payload}, R::NotOwner, kChannelStream));
    EXPECT_TRUE(Refused(msg::Destroy{taken}, R::NotOwner));
    h.PumpFor(30);
    EXPECT_TRUE(b.rec.streams.empty());
    EXPECT_TRUE(b.rec.destroyed.empty());
    // The owner's side is looked at as well: a still holds the object after the refused destroy.
    EXPECT_NE(a->FindObject(taken), nullptr);
}

// The outsider has said hello but joined nothing. It names a view that exists, so its missing
// membership is the only ground for refusal.
TEST_P(Hostile, AClientOutsideTheRoomCannotReachIt) {
    RawPeer outsider{GetParam()};
    ASSERT_TRUE(h.ConnectRaw(outsider));
    std::uint64_t before = Rejected(R::NotInRoom);
    outsider.Send(msg::Rpc{player, "Victory", RpcTarget::Others, true, {}});
    outsider.Send(msg::Destroy{player});
    outsider.Send(msg::SetProperty{"finished", "true"});
    outsider.Send(msg::LeaveRoom{});
    // Four messages, one counter: all four must be refused for the same reason, even the LeaveRoom
    // of a client that is in no room.
    ASSERT_TRUE(h.PumpUntil([&] { return Rejected(R::NotInRoom) == before + 4; }));
    h.PumpFor(30);
    EXPECT_TRUE(b.rec.rpcs.empty());
    EXPECT_TRUE(b.rec.destroyed.empty());
    EXPECT_TRUE(b.rec.properties.empty());
}

TEST_P(Hostile, OversizedAndMalformedMessagesAreDroppedAndCounted) {
    // Starts as a valid call and is padded with zeros to 5000 bytes. TooLarge is expected, not
    // Malformed as for trailing bytes, so the size has to be checked before the contents are
    // decoded.
    std::vector<std::uint8_t> huge;
    Encode(msg::Rpc{player, "x", RpcTarget::Others, false, {Value(std::string(200, 'a'))}}, huge);
    huge.resize(5000, 0);
    // A correct header, then 0xc1, which MessagePack never uses: this one fails in the body, while
    // noise fails already at the magic.
    std::vector<std::uint8_t> garbage = {'S', 'B', kProtocolVersion, 9, 0xc1, 0xc1};
    std::vector<std::uint8_t> noise = {0xde, 0xad, 0xbe, 0xef};
    Values tooMany(17, Value(1));
    // What the decoder reports as a limit exceeded is counted by the server as TooLarge, together
    // with messages that are too big as a whole; the other decoding errors here count as
    // Malformed.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        R reason;
    } cases[] = {
        {"bigger than the message limit", huge, R::TooLarge},
        {"a string over the limit",
         [&] {
             std::vector<std::uint8_t> b;
             Encode(msg::Rpc{player, "x", RpcTarget::Others, false, {Value(std::string(300, 'a'))}}, b);
             return b;
         }(),
         R::TooLarge},
        {"too many arguments",
         [&] {
             std::vector<std::uint8_t> b;
             Encode(msg::Rpc{player, "x", RpcTarget::Others, false, tooMany}, b);
             return b;
         }(),
         R::TooLarge},
        {"a name over the limit",
         [&] {
             std::vector<std::uint8_t> b;
             // evil is already in a room, yet the reason must be TooLarge: the length of the name
             // is judged while decoding, before the room rules are asked.
             Encode(msg::CreateRoom{std::string(65, 'r'), GameRoomOptions()}, b);
             return b;
         }(),
         R::TooLarge},
        {"invalid MessagePack", garbage, R::Malformed},
        {"not our protocol at all", noise, R::Malformed},
    };
    for (const auto& c : cases) {
        // Read anew for each case, as several cases share a counter.
        std::uint64_t before = Rejected(c.reason);
        evil.SendBytes(c.bytes);
        EXPECT_TRUE(h.PumpUntil([&] { return Rejected(c.reason) == before + 1; })) << c.what;
    }
    h.PumpFor(30);
    EXPECT_TRUE(b.rec.rpcs.empty());
    // Six refusals are below the limit for violations, so dropping bad messages does not yet cost
    // the connection.
    EXPECT_FALSE(evil.disconnected);
}

TEST_P(Hostile, AClientThatKeepsSendingBadMessagesIsDisconnected) {
    // 25 refusals are more than the default limit of 20. Each message is harmless by itself; it is
    // their number that ends the connection.
    for (int i = 0; i < 25; ++i)
        evil.Send(msg::Destroy{player});
    ASSERT_TRUE(h.PumpUntil([&] { return evil.disconnected; }));
    EXPECT_EQ(evil.disconnectData, static_cast<std::uint32_t>(DisconnectCause::BadInput));
    EXPECT_EQ(h.server.Stats().disconnectedForAbuse, 1u);
    // It leaves the room at once; the honest members stay.
    ASSERT_TRUE(h.PumpUntil([&] { return a.rec.left.size() == 1 && b.rec.left.size() == 1; }));
    // None of the 25 destroys took effect before the server gave up on evil.
    EXPECT_TRUE(a->IsMine(player));
    // a and b: a client's player list includes itself.
    EXPECT_EQ(b->Players().size(), 2u);
}

TEST_P(Hostile, BufferedStateIsCappedPerClient) {
    // Per-client cap of the test server is the default (256); the room's own count includes
    // a's two creations. Push evil to its cap with buffered calls on a's view.
    int cap = h.server.Settings().maxBufferedPerClient;
    // evil has created nothing, so its count starts at zero: with a cap of 256 the calls 0 to 255
    // are kept and 256 to 258 refused. Three refusals are too few to have it disconnected, so the
    // test sees the cap alone.
    for (int i = 0; i < cap + 3; ++i)
        evil.Send(msg::Rpc{player, "OnNickChange", RpcTarget::Others, true, {Value("spam"), Value(i)}});
    ASSERT_TRUE(h.PumpUntil([&] { return Rejected(R::BufferFull) == 3; }, 5000));
    // A call refused for the buffer is not passed on to present members either, so b hears as many
    // calls as the room keeps.
    ASSERT_TRUE(h.PumpUntil([&] { return b.rec.RpcCount("OnNickChange") == cap; }, 5000));
    // A later joiner gets exactly what the room kept.
    TestClient late;
    // Connects only after the flood has been handled, so all it hears of these calls comes from
    // the room's buffer.
    ASSERT_TRUE(h.Connect(late));
    late->JoinRoom("abc");
    ASSERT_TRUE(h.PumpUntil([&] { return late.rec.RpcCount("OnNickChange") == cap; }, 5000));
}

// The same room, for what only the web port has: WebSocket frames.
struct HostileOnTheWebPort : Hostile {};

TEST_P(HostileOnTheWebPort, AFrameTheWebPortRefusesKicksTheSocketAsInvalidMessagesDo) {
    // 0x81 is a final text frame and 0x82 says masked with two bytes; 1, 2, 3, 4 is the mask,
    // which is why the letters are XORed with 1 and 2. The frame is valid WebSocket, but the relay
    // refuses text.
    std::vector<std::uint8_t> text{0x81, 0x82, 1, 2, 3, 4, 'h' ^ 1, 'i' ^ 2}; // a masked text frame "hi"
    evil.SendRawFrame(text);
    ASSERT_TRUE(h.PumpUntil([&] { return evil.disconnected && a.rec.left.size() == 1; }));
    // 1003 is the WebSocket close code for a kind of data the endpoint does not accept. A single
    // such frame is enough, where invalid messages are counted up to a limit first.
    EXPECT_EQ(evil.closeCode, 1003);
    EXPECT_TRUE(a.rec.inactive.empty()); // gone for good, not kept as dropped
    EXPECT_EQ(h.server.Stats().webFramesRefused, 1u);
    EXPECT_EQ(h.server.Stats().disconnectedForAbuse, 1u);
    EXPECT_EQ(b->Players().size(), 2u);
}

TEST_P(HostileOnTheWebPort, PingsCountAgainstTheMessageRate) {
    // A few pings are answered and cost nothing; a flood far past the rate is kicked like one of
    // messages.
    std::vector<std::uint8_t> ping{0x89, 0x80, 1, 2, 3, 4}, flood;
    for (int i = 0; i < 3; ++i)
        evil.SendRawFrame(ping);
    h.PumpFor(50);
    EXPECT_FALSE(evil.disconnected);
    EXPECT_EQ(Rejected(R::RateLimited), 0u);
    int rate = h.server.Settings().maxMessagesPerSecond;
    // Built from the settings so that it still works when they change: three seconds' worth of
    // pings, and then more than the violation limit. A rate of 50 and a limit of 20 would give 180
    // pings. They go out in one piece, so no pumping in between lets the rate recover.
    for (int i = 0; i < 3 * rate + h.server.Settings().maxViolations + 10; ++i)
        flood.insert(flood.end(), ping.begin(), ping.end());
    evil.SendRawFrame(flood);
    ASSERT_TRUE(h.PumpUntil([&] { return evil.disconnected; }));
    EXPECT_GT(Rejected(R::RateLimited), 0u);
    EXPECT_EQ(evil.disconnectData, static_cast<std::uint32_t>(DisconnectCause::BadInput));
    EXPECT_EQ(b->Players().size(), 2u);
}

// These tests send WebSocket frames, which an ENet peer has no way to do. Although the fixture
// derives from Hostile, the tests of Hostile are registered under their own suite and do not run
// again here.
INSTANTIATE_TEST_SUITE_P(WebSocket, HostileOnTheWebPort, ::testing::Values(TransportKind::WebSocket));
INSTANTIATE_TEST_SUITE_P(Transports, Hostile,
                         ::testing::Values(TransportKind::Enet, TransportKind::WebSocket),
                         [](const auto& info) { return TransportName(info.param); });

using Limits = ::testing::TestWithParam<TransportKind>;

TEST_P(Limits, TheMessageRateOfOneClientIsCappedAndAFloodIsDisconnected) {
    ServerSettings s = Harness::TestSettings();
    // Settings go to the harness by value, so they must be changed before it is built.
    s.maxMessagesPerSecond = 50;
    Harness h(s);
    RawPeer flood{GetParam()};
    ASSERT_TRUE(h.ConnectRaw(flood));
    // Pings are legal at this point, so nothing but their number can be held against the peer. All
    // 300 are queued before the server is next pumped.
    for (int i = 0; i < 300; ++i)
        flood.Send(msg::Ping{0.0}, kChannelClock, false);
    ASSERT_TRUE(h.PumpUntil([&] { return flood.disconnected; }));
    // The disconnect comes only when the refusals pass the default violation limit of 20.
    EXPECT_GT(h.server.Stats().rejected[R::RateLimited], 20u);
    EXPECT_EQ(flood.disconnectData, static_cast<std::uint32_t>(DisconnectCause::BadInput));
}

// Covers both ways to miss the hello: sending nothing and sending something else first. They must
// end with different causes.
TEST_P(Limits, AConnectionMustSayHelloFirstAndInTime) {
    ServerSettings s = Harness::TestSettings();
    s.handshakeTimeoutMs = 200;
    Harness h(s);
    RawPeer silent{GetParam()}, rude{GetParam()};
    // Dial only opens the connection; ConnectRaw would say hello as well.
    h.Dial(silent);
    h.Dial(rude);
    ASSERT_TRUE(h.PumpUntil([&] { return rude.connected; }));
    // Must go out within the 200 ms, or rude would be cut off for the time-out like silent. One
    // wrong first message is enough, with no count of violations.
    rude.Send(msg::JoinRandom{});
    ASSERT_TRUE(h.PumpUntil([&] { return rude.disconnected && silent.disconnected; }));
    EXPECT_EQ(rude.disconnectData, static_cast<std::uint32_t>(DisconnectCause::BadInput));
    EXPECT_EQ(silent.disconnectData, static_cast<std::uint32_t>(DisconnectCause::HandshakeTimeout));
}

TEST_P(Limits, AnotherProtocolVersionIsRefusedAtConnection) {
    Harness h;
    RawPeer old{GetParam()};
    h.Dial(old, kProtocolVersion + 1);
    // ENet carries the version in its connect data, so there the Dial above is all it takes to be
    // refused.
    if (GetParam() == TransportKind::WebSocket) {
        // A WebSocket opens without connect data: the version in the hello's header is refused.
        ASSERT_TRUE(h.PumpUntil([&] { return old.connected; }));
        std::vector<std::uint8_t> hello;
        Encode(msg::Hello{"1.3"}, hello);
        // Byte 2 of the header is the protocol version; the rest of the hello is left valid.
        hello[2] = kProtocolVersion + 1;
        old.SendBytes(hello);
    }
    ASSERT_TRUE(h.PumpUntil([&] { return old.disconnected; }));
    EXPECT_EQ(old.disconnectData, static_cast<std::uint32_t>(DisconnectCause::ProtocolMismatch));
}

TEST_P(Limits, ConnectionsPerAddressAreCapped) {
    ServerSettings s = Harness::TestSettings();
    s.maxPeersPerAddress = 2;
    Harness h(s);
    TestClient c1, c2, c3;
    ASSERT_TRUE(h.Connect(c1, GetParam()));
    ASSERT_TRUE(h.Connect(c2, GetParam()));
    EXPECT_FALSE(h.Connect(c3, GetParam()));
    ASSERT_EQ(c3.rec.connectFailed.size(), 1u);
    EXPECT_EQ(c3.rec.connectFailed[0], DisconnectCause::TooManyFromAddress);
    // A place frees up when one leaves.
    c1->Disconnect();
    // Waits until the server itself has dropped c1: were c4 to connect earlier, the old place
    // might still be taken.
    ASSERT_TRUE(h.PumpUntil([&] { return h.server.Stats().clients == 1; }));
    TestClient c4;
    EXPECT_TRUE(h.Connect(c4, GetParam()));
}

TEST_P(Limits, AConnectFloodIsRefused) {
    ServerSettings s = Harness::TestSettings();
    s.maxConnectsPerSecond = 3;
    Harness h(s);
    // The harness keeps the address of each client, so they live on the heap, where growth of the
    // vector does not move them.
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < 6; ++i) {
        clients.push_back(std::make_unique<TestClient>());
        // Adds and connects by hand because Harness::Connect waits for each client, which would
        // spread the connections out and let the allowance refill.
        h.Add(*clients.back());
        (*clients.back())->Connect(h.ClientCfg("1.3", GetParam()));
    }
    // Each client must have an outcome, welcome or refusal, before the two are counted.
    ASSERT_TRUE(h.PumpUntil([&] {
        for (auto& c : clients)
            if (c->rec.connected == 0 && c->rec.connectFailed.empty())
                return false;
        return true;
    }));
    int ok = 0, flood = 0;
    for (auto& c : clients) {
        ok += c->rec.connected;
        flood += !c->rec.connectFailed.empty() && c->rec.connectFailed[0] == DisconnectCause::ConnectFlood;
    }
    // Three tokens at the start; a slow machine may refill one more meanwhile.
    EXPECT_GE(ok, 3);
    EXPECT_LE(ok, 4);
    // Nobody may be refused for any other cause than the flood.
    EXPECT_EQ(ok + flood, 6);
}

TEST_P(Limits, RoomsPerClientAndPropertiesPerRoomAreCapped) {
    ServerSettings s = Harness::TestSettings();
    s.maxRoomsPerClient = 1;
    s.maxPropertiesPerRoom = 2;
    Harness h(s);
    TestClient a;
    ASSERT_TRUE(h.Connect(a, GetParam()));
    RoomOptions o = GameRoomOptions(); // rooms outlive their last member by 3 s
    a->CreateRoom("one", o);
    ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom(); }));
    a->SetRoomProperty("k1", "v");
    a->SetRoomProperty("k2", "v");
    a->SetRoomProperty("k1", "w"); // an update is no new property
    a->SetRoomProperty("k3", "v");
    // Of the four calls, three are announced (k1, k2 and the new value of k1) and k3 is refused,
    // which makes three records but only two properties.
    ASSERT_TRUE(h.PumpUntil(
        [&] { return h.server.Stats().rejected[R::PropertyLimit] == 1 && a.rec.properties.size() == 3; }));
    EXPECT_EQ(a.rec.properties.size(), 3u);
    // Leaving does not free the place: room "one" lives on for its 3 s and still counts for a, its
    // creator, so the second room is one too many.
    a->LeaveRoom();
    a->CreateRoom("two", o);
    ASSERT_TRUE(h.PumpUntil([&] { return !a.rec.joinFailed.empty(); }));
    EXPECT_EQ(a.rec.joinFailed[0], std::make_pair(JoinKind::Create, JoinError::TooManyRooms));
}

// A creation shows at its creator before the server has answered. When the server refuses it, the
// client must be told, or it would keep an object that nobody else has.
TEST_P(Limits, ARefusedCreationIsTakenBackFromItsCreator) {
    ServerSettings s = Harness::TestSettings();
    s.maxBufferedPerClient = 2;
    Harness h(s);
    TestClient a, b;
    ASSERT_TRUE(h.Connect(a, GetParam()));
    ASSERT_TRUE(h.Connect(b));
    a->CreateRoom("abc", GameRoomOptions());
    ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom(); }));
    b->JoinRoom("abc");
    ASSERT_TRUE(h.PumpUntil([&] { return b->InRoom(); }));
    ViewId v1 = a->Instantiate("Player", {}, {});
    ViewId v2 = a->Instantiate("Player", {}, {});
    // Instantiate returns an id here too, since the refusal arrives only later, as a destruction.
    ViewId v3 = a->Instantiate("Player", {}, {}); // over the cap
    ASSERT_TRUE(h.PumpUntil([&] { return a.rec.destroyed.size() == 1; }));
    EXPECT_EQ(a.rec.destroyed[0].viewIds[0], v3);
    EXPECT_EQ(a->FindObject(v3), nullptr);
    EXPECT_NE(a->FindObject(v1), nullptr);
    // Leaves time for a third creation to reach b, should the server have forwarded it after all.
    h.PumpFor(30);
    ASSERT_EQ(b.rec.created.size(), 2u);
    EXPECT_EQ(b.rec.created[1].viewIds[0], v2);
    EXPECT_EQ(h.server.Stats().rejected[R::BufferFull], 1u);
}

TEST_P(Limits, ADeadPeerIsDetectedByTimeOut) {
    Harness h; // peer time-out 400 ms
    TestClient a;
    RawPeer ghost{GetParam()};
    ASSERT_TRUE(h.Connect(a));
    ASSERT_TRUE(h.ConnectRaw(ghost));
    // With default options a member whose connection is lost is reported as left, which is what
    // the test waits for.
    a->CreateRoom("abc", RoomOptions{});
    ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom(); }));
    ghost.Send(msg::JoinRoom{"abc"});
    ASSERT_TRUE(h.PumpUntil([&] { return a.rec.entered.size() == 1; }));
    // Nothing is sent on the way out, so the server can learn of it only from the silence.
    ghost.Drop();
    // Waits far longer than the 400 ms time-out, since detection need not come the moment it runs
    // out.
    ASSERT_TRUE(h.PumpUntil([&] { return a.rec.left.size() == 1; }, 4000));
    EXPECT_EQ(h.server.Stats().clients, 1u);
}

// Each test of Limits runs once per transport, and the transport's name becomes part of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Transports, Limits, ::testing::Values(TransportKind::Enet, TransportKind::WebSocket),
                         [](const auto& info) { return TransportName(info.param); });

} // namespace
