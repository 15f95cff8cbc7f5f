// Networked objects, views and traffic on a real relay: creation and destruction, what a later
// joiner receives and in which order (and nothing from players who left), ownership takeover,
// request and transfer, remote-call targets and argument types, state streams, the shared clock,
// and the paused message queue. Each case runs in an all-ENet room and again with b and c on
// WebSockets beside an ENet master; a WebSocket master passes what its ENet members send on intact.
#include "net_harness.h"

#include <gtest/gtest.h>

#include <set>

namespace {
using namespace nettest;

// A room "abc" with a as master (on ENet) and the given others joined (on the parameter's transport).
struct Room : ::testing::TestWithParam<TransportKind> {
    // Members are destroyed in reverse order, so the clients go before the harness that holds
    // pointers to them; nothing may pump after that.
    Harness h;
    TestClient a, b, c;
    // A failed assertion returns from Join alone, and the calling test body carries on.
    void Join(TestClient& t) {
        t->JoinRoom("abc");
        ASSERT_TRUE(h.PumpUntil([&] { return t->InRoom(); }));
    }
    // All three clients connect, but only a enters the room, so each test decides when b and c
    // join and what exists by then. A fatal failure here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(h.Connect(a));
        ASSERT_TRUE(h.Connect(b, GetParam()));
        ASSERT_TRUE(h.Connect(c, GetParam()));
        a->SetAutomaticallySyncScene(true);
        b->SetAutomaticallySyncScene(true);
        c->SetAutomaticallySyncScene(true);
        a->CreateRoom("abc", GameRoomOptions());
        ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom(); }));
    }
};

// Builds up room history while a is alone, then lets b join and compares everything b is told,
// line by line, with the expected order.
TEST_P(Room, ALateJoinerGetsTheLevelThenCreationsAndBufferedCallsInOrderAndNothingOfDestroyedObjects) {
    a->LoadLevel("Level3");
    EXPECT_EQ(a.rec.levels, std::vector<std::string>{"Level3"}); // loads here at once
    ViewId player = a->Instantiate("Player", {0, 0, 0}, {0, 0, 0, 1}, {Value("hello")});
    // A player's ids start one past its number times the block size: player 1 gets kViewIdBlock +
    // 1 for its first view.
    ASSERT_EQ(player, a->LocalPlayer() * kViewIdBlock + 1);
    a->Rpc(player, "OnSkinChange", RpcTarget::Others, true, {Value("BEAR_ninja"), Value(player)});
    a->Rpc(player, "OnNickChange", RpcTarget::Others, true, {Value("Zed"), Value(player)});
    // This call is not buffered and b is not in the room yet, so it must be missing from the list
    // below.
    a->Rpc(player, "TakeDamage", RpcTarget::All, false, {Value(Vec3{1, 0, 0}), Value(1.0f)});
    ViewId bot = a->InstantiateRoomObject("BotMP", {}, {}, {Value("BotAndData7")});
    // Room objects take their ids from the block below the first player's, between 1 and
    // kViewIdBlock - 1.
    ASSERT_GT(bot, 0);
    ASSERT_LT(bot, kViewIdBlock);
    a->Rpc(bot, "OnSkinChange", RpcTarget::Others, true, {Value("KITTY"), Value(bot)});
    // This object is created, given a buffered call and destroyed before b joins; neither its
    // creation nor the call may be replayed.
    ViewId gone = a->Instantiate("Player", {}, {});
    a->Rpc(gone, "OnPlayerDestroy", RpcTarget::All, true, {Value("Player"), Value(gone)});
    a->SetRoomProperty("finished", "true");
    ASSERT_TRUE(a->Destroy(gone));
    // Gives the server time to take in the whole history before b asks to join.
    h.PumpFor(50);

    Join(b);
    ASSERT_TRUE(h.PumpUntil([&] { return b.rec.order.size() >= 7; }));
    // A little more pumping lets a surplus message show itself before the exact comparison.
    h.PumpFor(50);
    // The property was set after the level and the objects, yet it comes first: room state
    // precedes the replay. Each object's creation stands before its own calls, since a call needs
    // its view to exist.
    const std::vector<std::string> expected = {
        "joined",
        "property finished=true",
        "level Level3",
        "created Player " + std::to_string(player),
        "rpc OnSkinChange " + std::to_string(player),
        "rpc OnNickChange " + std::to_string(player),
        "created BotMP " + std::to_string(bot),
        "rpc OnSkinChange " + std::to_string(bot),
    };
    EXPECT_EQ(b.rec.order, expected);
    ASSERT_EQ(b.rec.created.size(), 2u);
    EXPECT_EQ(b.rec.created[0].data, Values{Value("hello")});
    EXPECT_EQ(b.rec.created[0].creator, a->LocalPlayer());
    // A room object names the room as its creator, although a made the call.
    EXPECT_EQ(b.rec.created[1].creator, kRoomOwner);
    EXPECT_EQ(b.rec.rpcs[0].sender, a->LocalPlayer());
    EXPECT_FALSE(b->IsMine(player));
    EXPECT_FALSE(b->IsMine(bot));
    EXPECT_EQ(b->CurrentLevel(), "Level3");
}

TEST_P(Room, WithoutSceneSyncAJoinerIsToldTheLevelButDoesNotLoadIt) {
    a->LoadLevel("Level1");
    // Switched off before joining, because the level reaches c as part of the join.
    c->SetAutomaticallySyncScene(false);
    Join(c);
    h.PumpFor(50);
    // No load callback came, yet CurrentLevel knows the name, so a game can still load it by its
    // own choice.
    EXPECT_TRUE(c.rec.levels.empty());
    EXPECT_EQ(c->CurrentLevel(), "Level1");
}

TEST_P(Room, MembersLoadTheMastersLevelAndNonMastersLoadOnlyLocally) {
    Join(b);
    Join(c);
    a->LoadLevel("Level5");
    ASSERT_TRUE(h.PumpUntil([&] { return b.rec.levels.size() == 1 && c.rec.levels.size() == 1; }));
    EXPECT_EQ(b.rec.levels[0], "Level5");
    b->LoadLevel("Main"); // not the master: only here
    h.PumpFor(50);
    // The single entry is Level5 from a's own LoadLevel call; a second one would mean b's local
    // load had leaked to the others.
    EXPECT_EQ(a.rec.levels.size(), 1u);
    EXPECT_EQ(c.rec.levels.size(), 1u);
}

TEST_P(Room, NetworkDestroyRemovesTheObjectEverywhereAndOnlyItsControllerMayDoIt) {
    Join(b);
    ViewId v = a->Instantiate("Player", {1, 2, 3}, {});
    ASSERT_TRUE(h.PumpUntil([&] { return b->FindObject(v) != nullptr; }));
    EXPECT_EQ(b->FindObject(v)->position, (Vec3{1, 2, 3}));
    // The refusal is the return value itself, with no pumping in between, so the client decides it
    // from the ownership it knows.
    EXPECT_FALSE(b->Destroy(v)); // not b's
    EXPECT_TRUE(a->Destroy(v));
    EXPECT_EQ(a.rec.destroyed.size(), 1u); // locally at once
    ASSERT_TRUE(h.PumpUntil([&] { return b.rec.destroyed.size() == 1; }));
    EXPECT_EQ(b->FindObject(v), nullptr);
}

// Lets two players and the room hand out ids in turn, each without waiting for the server, and
// checks that no two are equal.
TEST_P(Room, ViewIdsOfDifferentPlayersAndTheRoomNeverCollide) {
    Join(b);
    std::vector<ViewId> ids;
    for (int i = 0; i < 5; ++i) {
        // The last option asks for two views, and the next line collects the second id as well.
        // Each round therefore adds four ids from three objects, 20 ids and 15 objects in all.
        ids.push_back(a->Instantiate("P", {}, {}, {}, {0, OwnershipOption::Fixed, 2}));
        ids.push_back(a->FindObject(ids.back())->viewIds[1]);
        ids.push_back(b->Instantiate("P", {}, {}));
        ids.push_back(a->InstantiateRoomObject("B", {}, {}));
    }
    std::vector<ViewId> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    // Sorting brings equal ids side by side, so finding no adjacent pair proves that all 20
    // differ.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(std::count(ids.begin(), ids.end(), kNoView), 0);
    EXPECT_EQ(b->InstantiateRoomObject("B", {}, {}), kNoView); // master only
    // Five rounds of three objects make 15 on both clients; b's refused room object adds none.
    ASSERT_TRUE(h.PumpUntil([&] { return a.rec.created.size() == 15 && b.rec.created.size() == 15; }));
    // Shows that the server, too, accepted each id as belonging to its sender's range.
    EXPECT_EQ(h.server.Stats().rejected[ServerStats::BadViewId], 0u);
}

TEST_P(Room, ATakeoverViewGoesToWhoeverRequestsIt) {
    Join(b);
    Join(c);
    ViewId bot = a->InstantiateRoomObject("BotMP", {}, {}, {}, {0, OwnershipOption::Takeover, 1});
    // A request needs a view the client already knows, so the creation must reach b and c first.
    ASSERT_TRUE(h.PumpUntil([&] { return b->FindObject(bot) && c->FindObject(bot); }));
    b->RequestOwnership(bot);
    EXPECT_FALSE(b->IsMine(bot)); // only when the service answers
    ASSERT_TRUE(h.PumpUntil([&] {
        return a.rec.transfers.size() == 1 && b.rec.transfers.size() == 1 && c.rec.transfers.size() == 1;
    }));
    EXPECT_EQ(c.rec.transfers[0].view, bot);
    EXPECT_EQ(c.rec.transfers[0].newOwner, b->LocalPlayer());
    // The bot was made as a room object, so its first transfer starts from the room and not from
    // a, the master who controlled it.
    EXPECT_EQ(c.rec.transfers[0].oldOwner, kRoomOwner);
    EXPECT_TRUE(b->IsMine(bot));
    EXPECT_FALSE(a->IsMine(bot));
    EXPECT_TRUE(a.rec.ownershipRequests.empty()); // nobody is asked

    // A bump hands a takeover view to a third player: any member may.
    c->TransferOwnership(bot, a->LocalPlayer());
    ASSERT_TRUE(h.PumpUntil([&] { return b.rec.transfers.size() == 2; }));
    EXPECT_EQ(b.rec.transfers[1].newOwner, a->LocalPlayer());
    EXPECT_EQ(b.rec.transfers[1].oldOwner, b->LocalPlayer());
    EXPECT_TRUE(a->IsMine(bot));

    // A later joiner learns the view's current owner, not its creator.
    TestClient late;
    // The harness keeps a pointer to this local client, so no pumping may follow the end of this
    // test body.
    ASSERT_TRUE(h.Connect(late));
    Join(late);
    ASSERT_TRUE(h.PumpUntil([&] { return late->FindObject(bot) != nullptr; }));
    EXPECT_EQ(late->Owner(bot), a->LocalPlayer());
}

// Checks who writes a view's stream before and after a takeover, by having each client stream its
// own player number and collecting the numbers that arrive.
TEST_P(Room, ATakeoverViewIsStreamedAndDestroyedOnlyByItsController) {
    Join(b);
    Join(c);
    ViewId bot = a->InstantiateRoomObject("BotMP", {}, {}, {}, {0, OwnershipOption::Takeover, 1});
    ASSERT_TRUE(h.PumpUntil([&] { return b->FindObject(bot) && c->FindObject(bot); }));
    // Every client observes its copy, as the game does; each writes its own number.
    for (TestClient* t : {&a, &b, &c})
        (*t)->ObserveView(bot, [t](StreamWriter& w) { w << Value(std::int32_t{(*t)->LocalPlayer()}); });
    const auto writers = [](const Recorder& r) {
        std::set<std::int32_t> from;
        // An empty sample counts as -1, so it shows up as an extra writer in the set instead of
        // passing unseen.
        for (const StreamRecord& s : r.streams)
            from.insert(s.values.empty() ? -1 : s.values[0].Or<std::int32_t>(-1));
        return from;
    };
    ASSERT_TRUE(h.PumpUntil([&] { return b.rec.streams.size() >= 5 && c.rec.streams.size() >= 5; }));
    // The controller gets no copy of its own stream back.
    EXPECT_TRUE(a.rec.streams.empty());
    EXPECT_EQ(writers(b.rec), std::set<std::int32_t>{a->LocalPlayer()});
    EXPECT_EQ(writers(c.rec), std::set<std::int32_t>{a->LocalPlayer()});
    EXPECT_FALSE(b->Destroy(bot)); // not b's to remove before it takes the view over

    b->RequestOwnership(bot);
    ASSERT_TRUE(h.PumpUntil([&] { return a.rec.transfers.size() == 1 && c.rec.transfers.size() == 1; }));
    h.PumpFor(10); // samples already on their way from a
    // Clearing drops what a wrote while it still controlled the bot, so the sets below hold
    // samples from after the takeover only.
    for (TestClient* t : {&a, &b, &c})
        t->rec.streams.clear();
    ASSERT_TRUE(h.PumpUntil([&] { return a.rec.streams.size() >= 5 && c.rec.streams.size() >= 5; }));
    EXPECT_TRUE(b.rec.streams.empty());
    EXPECT_EQ(writers(a.rec), std::set<std::int32_t>{b->LocalPlayer()});
    EXPECT_EQ(writers(c.rec), std::set<std::int32_t>{b->LocalPlayer()});
    EXPECT_FALSE(a->Destroy(bot));
    // A zero count shows that clients without control held back their samples and destroy requests
    // themselves, rather than sending them for the server to reject.
    EXPECT_EQ(h.server.Stats().rejected[ServerStats::NotOwner], 0u);
}

TEST_P(Room, AViewTakenOverByAPlayerWhoLeavesReturnsToTheRoom) {
    Join(b);
    ViewId bot = a->InstantiateRoomObject("BotMP", {}, {}, {}, {0, OwnershipOption::Takeover, 1});
    ASSERT_TRUE(h.PumpUntil([&] { return b->FindObject(bot) != nullptr; }));
    b->RequestOwnership(bot);
    ASSERT_TRUE(h.PumpUntil([&] { return b->IsMine(bot); }));
    // Read before b leaves, since the check below needs the number b had in the room.
    PlayerId taker = b->LocalPlayer();
    b->LeaveRoom();
    // The first transfer a records is b's takeover, the second the return to the room, hence index
    // 1.
    ASSERT_TRUE(h.PumpUntil([&] { return a.rec.transfers.size() == 2; }));
    EXPECT_EQ(a.rec.transfers[1].newOwner, kRoomOwner);
    EXPECT_EQ(a.rec.transfers[1].oldOwner, taker);
    EXPECT_TRUE(a->IsMine(bot)); // the master controls room objects again
    EXPECT_NE(a->FindObject(bot), nullptr);
}

// The room's replay must drop what b said, on views it held and on views it did not, yet keep the
// master's buffered call on a room object after the master itself has gone.
TEST_P(Room, APlayerWhoLeavesTakesItsBufferedCallsWhileTheMastersWordOnRoomObjectsStays) {
    Join(b);
    ViewId taken = a->InstantiateRoomObject("BotMP", {}, {}, {}, {0, OwnershipOption::Takeover, 1});
    ViewId kept = a->InstantiateRoomObject("BotMP", {}, {}, {}, {0, OwnershipOption::Takeover, 1});
    a->Rpc(kept, "OnSkinChange", RpcTarget::Others, true, {Value("KITTY"), Value(kept)});
    // Both bots must be known to b before it requests one and calls on both.
    ASSERT_TRUE(h.PumpUntil([&] { return b->FindObject(taken) && b->FindObject(kept); }));
    b->RequestOwnership(taken);
    ASSERT_TRUE(h.PumpUntil([&] { return b->IsMine(taken); }));
    // What b says about a bot it holds and about one it does not.
    b->Rpc(taken, "Victory", RpcTarget::Others, true, {});
    b->Rpc(kept, "Victory", RpcTarget::Others, true, {});
    b->Rpc(kept, "OnNickChange", RpcTarget::Others, true, {Value("Hon1"), Value(kept)});
    ASSERT_TRUE(h.PumpUntil([&] { return a.rec.RpcCount("Victory") == 2; }));
    b->LeaveRoom();
    // Waiting until a sees b leave makes sure the server has dealt with b's departure before the
    // master goes as well.
    ASSERT_TRUE(h.PumpUntil([&] { return a.rec.left.size() == 1; }));
    // The master goes too; the room lives on for its empty-room time with its objects.
    a->LeaveRoom();
    ASSERT_TRUE(h.PumpUntil([&] { return !a->InRoom(); }));

    // The room is empty now, so c must join within the empty-room time of 3000 ms set by
    // GameRoomOptions.
    Join(c);
    h.PumpFor(100);
    // Both bots outlive their creator, and also b, who held one of them when it left.
    EXPECT_EQ(c.rec.created.size(), 2u);
    // Zero covers b's call on the bot it had taken and its call on the one it had not.
    EXPECT_EQ(c.rec.RpcCount("Victory"), 0);
    EXPECT_EQ(c.rec.RpcCount("OnNickChange"), 0);
    ASSERT_EQ(c.rec.RpcCount("OnSkinChange"), 1) << "the master's word on a room object outlives it";
    EXPECT_EQ(c.rec.rpcs[0].view, kept);
}

TEST_P(Room, ARequestViewAsksTheOwnerWhoMayTransferIt) {
    Join(b);
    ViewId v = a->Instantiate("Player", {}, {}, {}, {0, OwnershipOption::Request, 1});
    ASSERT_TRUE(h.PumpUntil([&] { return b->FindObject(v) != nullptr; }));
    b->RequestOwnership(v);
    ASSERT_TRUE(h.PumpUntil([&] { return a.rec.ownershipRequests.size() == 1; }));
    EXPECT_EQ(a.rec.ownershipRequests[0], std::make_pair(v, b->LocalPlayer()));
    // Leaves time for an unwanted transfer to arrive before checking that none did.
    h.PumpFor(30);
    EXPECT_TRUE(a->IsMine(v)); // asking changes nothing by itself
    EXPECT_TRUE(b.rec.transfers.empty());

    a->TransferOwnership(v, b->LocalPlayer());
    ASSERT_TRUE(h.PumpUntil([&] { return b.rec.transfers.size() == 1 && a.rec.transfers.size() == 1; }));
    EXPECT_TRUE(b->IsMine(v));
    EXPECT_FALSE(a->IsMine(v));
    // The object record itself names the new owner, so code that reads owners agrees with IsMine.
    EXPECT_EQ(b->FindObject(v)->owners[0], b->LocalPlayer());
}

TEST_P(Room, AFixedViewStaysWithItsOwner) {
    Join(b);
    // No options are given here, and the checks below show that such a view cannot be requested
    // away.
    ViewId v = a->Instantiate("Player", {}, {});
    ASSERT_TRUE(h.PumpUntil([&] { return b->FindObject(v) != nullptr; }));
    b->RequestOwnership(v);
    // The client does send the request; the server turns it down and counts it, which gives the
    // test a definite moment to wait for. The owner is not even asked.
    ASSERT_TRUE(h.PumpUntil([&] { return h.server.Stats().rejected[ServerStats::BadTarget] == 1; }));
    EXPECT_TRUE(a->IsMine(v));
    EXPECT_TRUE(a.rec.ownershipRequests.empty());
    EXPECT_TRUE(b.rec.transfers.empty());
}

TEST_P(Room, OthersTargetExcludesTheSenderAndAllRunsOnTheSenderAtOnce) {
    Join(b);
    Join(c);
    ViewId v = a->Instantiate("Player", {}, {});
    ASSERT_TRUE(h.PumpUntil([&] { return b->FindObject(v) && c->FindObject(v); }));

    a->Rpc(v, "Victory", RpcTarget::Others, true, {});
    // Others leaves out the sender even though the call is buffered.
    EXPECT_EQ(a.rec.RpcCount("Victory"), 0);
    a->Rpc(v, "TakeDamage", RpcTarget::All, false, {Value(Vec3{0.5f, 0, -1}), Value(1.25f)});
    EXPECT_EQ(a.rec.RpcCount("TakeDamage"), 1); // before any network round trip
    ASSERT_TRUE(h.PumpUntil([&] { return b.rec.rpcs.size() == 2 && c.rec.rpcs.size() == 2; }));
    // An echo would arrive after the others have their copies, so the counts on a are checked
    // again after more pumping.
    h.PumpFor(30);
    EXPECT_EQ(a.rec.RpcCount("Victory"), 0);
    EXPECT_EQ(a.rec.RpcCount("TakeDamage"), 1); // no echo from the server
    for (Recorder* r : {&b.rec, &c.rec}) {
        EXPECT_EQ(r->RpcCount("Victory"), 1);
        ASSERT_EQ(r->RpcCount("TakeDamage"), 1);
        // Victory was sent first and calls keep their order, so TakeDamage is the second record.
        const RpcRecord& td = r->rpcs[1];
        EXPECT_EQ(td.sender, a->LocalPlayer());
        EXPECT_EQ(td.args, (Values{Value(Vec3{0.5f, 0, -1}), Value(1.25f)}));
    }
}

TEST_P(Room, RemoteCallArgumentsArriveWithTheirTypes) {
    Join(b);
    ViewId v = a->Instantiate("Player", {}, {});
    ASSERT_TRUE(h.PumpUntil([&] { return b->FindObject(v) != nullptr; }));
    // The list covers the awkward cases: 1e-300 is too small for a float and survives only as a
    // double, the name has letters that take two bytes in UTF-8, and the last array mixes element
    // types.
    const Values args = {Value(std::int32_t{kLocalCallId}),
                         Value(0.35f),
                         Value(1e-300),
                         Value("żółw"),
                         Value(false),
                         Value(Vec3{1, -2, 3}),
                         Value(Quat{0.1f, 0.2f, 0.3f, 0.9f}),
                         Value::Array({Value(1), Value(2), Value(3)}),
                         Value::Array({Value(Vec3{}), Value(Quat{})})};
    a->Rpc(v, "Typed", RpcTarget::Others, false, args);
    ASSERT_TRUE(h.PumpUntil([&] { return b.rec.rpcs.size() == 1; }));
    EXPECT_EQ(b.rec.rpcs[0].args, args);
    // Checks the type by itself, so that a float widened to double on the way would be noticed.
    EXPECT_EQ(b.rec.rpcs[0].args[1].type(), Value::Type::Float32);
}

TEST_P(Room, TheOwnersStreamReachesReadersWithOrderedSendTimes) {
    Join(b);
    Join(c);
    ViewId v = a->Instantiate("Player", {}, {});
    ASSERT_TRUE(h.PumpUntil([&] { return b->FindObject(v) && c->FindObject(v); }));
    int ticks = 0;
    // Both observers below share this writer and its counter, which grows each time a sample is
    // asked for.
    auto writer = [&](StreamWriter& w) {
        ++ticks;
        w << Value(Vec3{static_cast<float>(ticks), 0, 0}) << Value(Quat{}) << Value("player default")
          << Value(std::int32_t{ticks});
    };
    a->ObserveView(v, writer);
    b->ObserveView(v, writer); // not b's view: b writes nothing
    ASSERT_TRUE(h.PumpUntil([&] { return b.rec.streams.size() >= 10 && c.rec.streams.size() >= 10; }));
    EXPECT_TRUE(a.rec.streams.empty());
    // Send times must rise strictly within each reader's own record; the two readers are not
    // compared with each other.
    for (Recorder* r : {&b.rec, &c.rec}) {
        for (std::size_t i = 1; i < r->streams.size(); ++i)
            EXPECT_LT(r->streams[i - 1].sendTime, r->streams[i].sendTime);
        const StreamRecord& last = r->streams.back();
        EXPECT_EQ(last.view, v);
        ASSERT_EQ(last.values.size(), 4u);
        EXPECT_EQ(last.values[2], Value("player default"));
        // A sample may not come from the future, give or take 5 ms between clocks. The clock of b
        // also serves for c's samples, because all clients share one time base.
        EXPECT_LE(last.sendTime, b->Time() + 0.005);
        EXPECT_GT(last.sendTime, b->Time() - 0.5);
    }
    // About 20 per second: 10 samples take roughly half a second, not a handful of frames.
    double span = b.rec.streams[9].sendTime - b.rec.streams[0].sendTime;
    // Ten samples span nine intervals: at 20 per second that is 9 x 0.05 = 0.45 s, inside the
    // range of 0.3 to 2.0.
    EXPECT_GT(span, 0.3);
    EXPECT_LT(span, 2.0); // generous: a loaded machine may skip a send slot now and then
}

TEST_P(Room, TwoClientsAgreeOnTheSharedClock) {
    Join(b);
    ASSERT_TRUE(h.PumpUntil([&] { return a->ClockSynchronised() && b->ClockSynchronised(); }));
    // The clock settings used here ask for a sync every 0.2 s, so this leaves room for further
    // rounds after the first.
    h.PumpFor(400); // a few pings each
    double worst = 0, prevA = 0;
    for (int i = 0; i < 50; ++i) {
        h.PumpOnce();
        double ta = a->Time(), tb = b->Time();
        // Keeps the largest gap over 50 passes, so a single jump fails the test even if the clocks
        // agree at the end.
        worst = std::max(worst, std::abs(ta - tb));
        // Starting from zero, this also requires the first reading not to be negative.
        EXPECT_GE(ta, prevA); // monotonic
        prevA = ta;
    }
    EXPECT_LT(worst, 0.005);
    EXPECT_GT(a->Time(), 0.0);
}

// The relay under test runs on a thread of its own, while the harness only services the two
// clients from the test's thread.
TEST(InProcess, ARelayOnItsOwnThreadServesClients) {
    ServerSettings s = Harness::TestSettings();
    RelayServer relay(s);
    ASSERT_TRUE(relay.Start());
    relay.RunOnThread();
    Harness pump; // its server stays idle; it only services the clients
    TestClient a, b;
    pump.Add(a);
    pump.Add(b);
    ClientSettings cfg = pump.ClientCfg();
    // ClientCfg fills in the port of the harness's own server, so it must be replaced. The relay
    // was started with port 0, and its real port is known only after Start.
    cfg.port = relay.Port();
    a->Connect(cfg);
    b->Connect(cfg);
    ASSERT_TRUE(pump.PumpUntil([&] { return a->IsConnected() && b->IsConnected(); }));
    a->CreateRoom("abc", GameRoomOptions());
    ASSERT_TRUE(pump.PumpUntil([&] { return a->InRoom(); }));
    // No name is given: b can find the room because GameRoomOptions makes it open and visible.
    b->JoinRandomRoom();
    ASSERT_TRUE(pump.PumpUntil([&] { return b->InRoom() && a->Players().size() == 2; }));
    EXPECT_EQ(relay.Stats().rooms, 1u);
    relay.Stop();
}

TEST_P(Room, APausedQueueHoldsMessagesUntilResumed) {
    Join(b);
    ViewId v = a->Instantiate("Player", {}, {});
    ASSERT_TRUE(h.PumpUntil([&] { return b->FindObject(v) != nullptr; }));
    b->SetMessageQueuePaused(true);
    // Neither call is buffered, so the server will not replay them; b gets them later only because
    // its queue held on to them.
    a->Rpc(v, "One", RpcTarget::Others, false, {});
    a->Rpc(v, "Two", RpcTarget::Others, false, {});
    // Pumping goes on while the queue is paused, so the calls have time to arrive and an early
    // delivery would show.
    h.PumpFor(100);
    EXPECT_TRUE(b.rec.rpcs.empty());
    b->SetMessageQueuePaused(false);
    ASSERT_TRUE(h.PumpUntil([&] { return b.rec.rpcs.size() == 2; }));
    // Resuming must deliver the held calls in the order they were sent.
    EXPECT_EQ(b.rec.rpcs[0].name, "One");
    EXPECT_EQ(b.rec.rpcs[1].name, "Two");
}

// A message from an ENet member goes first to a WebSocket master, then to another ENet member: the
// bytes of the received packet still hold when the second member's packet is made from them.
TEST(MixedRoom, WhatAnEnetMemberSendsPastAWebSocketMasterReachesTheOtherEnetMemberIntact) {
    Harness h;
    TestClient a, b, c;
    // Only the master uses a WebSocket; b and c take the default ENet transport, so the server has
    // to serve both kinds from one message.
    ASSERT_TRUE(h.Connect(a, TransportKind::WebSocket));
    ASSERT_TRUE(h.Connect(b));
    ASSERT_TRUE(h.Connect(c));
    a->CreateRoom("abc", GameRoomOptions());
    ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom(); }));
    for (TestClient* t : {&b, &c}) {
        (*t)->JoinRoom("abc");
        ASSERT_TRUE(h.PumpUntil([&] { return (*t)->InRoom(); }));
    }
    ViewId v = b->Instantiate("Player", {}, {});
    ASSERT_TRUE(h.PumpUntil([&] { return a->FindObject(v) && c->FindObject(v); }));
    // At 39 characters the string exceeds the inline buffer of common std::string implementations,
    // so its text lives in allocated memory.
    const Values args = {Value("a name long enough to fill a heap block"), Value(Vec3{1, 2, 3})};
    b->Rpc(v, "SetName", RpcTarget::Others, false, args);
    int ticks = 0;
    b->ObserveView(v, [&](StreamWriter& w) { w << Value(Vec3{static_cast<float>(++ticks), 0, 0}); });
    // Waits for the call and for several stream samples on both receivers, so both kinds of
    // message are checked across both transports.
    ASSERT_TRUE(h.PumpUntil([&] {
        return a.rec.rpcs.size() == 1 && c.rec.rpcs.size() == 1 && a.rec.streams.size() >= 5 &&
               c.rec.streams.size() >= 5;
    }));
    for (Recorder* r : {&a.rec, &c.rec}) {
        EXPECT_EQ(r->rpcs[0].sender, b->LocalPlayer());
        EXPECT_EQ(r->rpcs[0].args, args);
        for (const StreamRecord& s : r->streams) {
            // Each sample is checked, not just the last, since damage to the shared bytes could
            // affect a single one.
            EXPECT_EQ(s.view, v);
            ASSERT_EQ(s.values.size(), 1u);
        }
    }
    // Confirms that a was still the master, without which the messages would not have passed a
    // WebSocket master at all.
    EXPECT_EQ(c->MasterClient(), a->LocalPlayer());
}

// Runs each Room case once per transport. The lambda supplies the suffix of the test name, which
// must be unique and made of letters, digits or underscores. The InProcess and MixedRoom cases are
// plain tests and run once.
INSTANTIATE_TEST_SUITE_P(Transports, Room, ::testing::Values(TransportKind::Enet, TransportKind::WebSocket),
                         [](const auto& info) { return TransportName(info.param); });

} // namespace
