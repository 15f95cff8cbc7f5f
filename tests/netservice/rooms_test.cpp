// Rooms on a real relay with real clients: random join, creation, versions, the player list and
// user ids, master migration, the empty-room and dropped-player times to live, room properties.
#include "net_harness.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
using namespace nettest;

// Sends room requests from clients to the harness's server, pumps until a recorded event or a
// client's state shows the outcome, and then checks the details. The helper looks at the latest
// join failure only, so a test that expects two refusals first waits for the count to reach the
// second. Where a connection must break without a goodbye, a RawPeer takes the client's place or
// the client is left unserviced. Each test has its own Harness, so room names and counters do not
// carry over between tests.
bool IsJoinFailure(const Recorder& r, JoinKind k, JoinError e) {
    return !r.joinFailed.empty() && r.joinFailed.back() == std::make_pair(k, e);
}

TEST(Rooms, RandomJoinFailsWithNoRoomThenTheCreatedRoomIsFoundByTheNextJoiner) {
    Harness h;
    TestClient a, b;
    ASSERT_TRUE(h.Connect(a));
    ASSERT_TRUE(h.Connect(b));
    EXPECT_FALSE(a.rec.connected == 0);
    EXPECT_NE(a->UserId(), b->UserId());

    a->JoinRandomRoom();
    ASSERT_TRUE(h.PumpUntil([&] { return !a.rec.joinFailed.empty(); }));
    EXPECT_TRUE(IsJoinFailure(a.rec, JoinKind::Random, JoinError::NoOpenRoom));
    EXPECT_FALSE(a->InRoom());

    a->CreateRoom("abc", GameRoomOptions());
    ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom(); }));
    EXPECT_TRUE(a->IsMasterClient());
    EXPECT_EQ(a->RoomName(), "abc");
    // The options must come back from the server exactly as they were sent.
    EXPECT_EQ(a->CurrentRoomOptions(), GameRoomOptions());
    ASSERT_EQ(a->Players().size(), 1u);

    b->JoinRandomRoom();
    // b's own join and the notice to a travel to different clients, so neither proves that the
    // other has arrived.
    ASSERT_TRUE(h.PumpUntil([&] { return b->InRoom() && a.rec.entered.size() == 1; }));
    EXPECT_EQ(b->RoomName(), "abc");
    EXPECT_FALSE(b->IsMasterClient());
    EXPECT_EQ(b->MasterClient(), a->LocalPlayer());
    // These are asserts because the lookups below dereference the players they find.
    ASSERT_EQ(b->Players().size(), 2u);
    ASSERT_EQ(a->Players().size(), 2u);
    // The room publishes user ids: each side sees the other's server-assigned id.
    EXPECT_EQ(b->FindPlayer(a->LocalPlayer())->userId, a->UserId());
    EXPECT_EQ(a->FindPlayer(b->LocalPlayer())->userId, b->UserId());
    EXPECT_NE(a->LocalPlayer(), b->LocalPlayer());
}

TEST(Rooms, CreatingARoomWhoseNameExistsFailsWithItsOwnCause) {
    Harness h;
    TestClient a, b;
    ASSERT_TRUE(h.Connect(a));
    ASSERT_TRUE(h.Connect(b));
    a->CreateRoom("abc", GameRoomOptions());
    // Waiting here settles who owns the name; if both requests were under way at once, either
    // client could get it.
    ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom(); }));
    b->CreateRoom("abc", GameRoomOptions());
    ASSERT_TRUE(h.PumpUntil([&] { return !b.rec.joinFailed.empty(); }));
    EXPECT_TRUE(IsJoinFailure(b.rec, JoinKind::Create, JoinError::RoomExists));
    EXPECT_FALSE(b->InRoom());
}

TEST(Rooms, ClientsOfDifferentVersionsAreNeverPutInOneRoom) {
    Harness h;
    TestClient a, b;
    ASSERT_TRUE(h.Connect(a, "1.3"));
    ASSERT_TRUE(h.Connect(b, "1.4"));
    a->CreateRoom("abc", GameRoomOptions());
    ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom(); }));

    b->JoinRandomRoom();
    ASSERT_TRUE(h.PumpUntil([&] { return b.rec.joinFailed.size() == 1; }));
    EXPECT_TRUE(IsJoinFailure(b.rec, JoinKind::Random, JoinError::NoOpenRoom));
    b->JoinRoom("abc");
    // The failures add up in the recorder, so the wait is for the second one. It is RoomNotFound,
    // not an error about versions: to b, the other version's room does not exist.
    ASSERT_TRUE(h.PumpUntil([&] { return b.rec.joinFailed.size() == 2; }));
    EXPECT_TRUE(IsJoinFailure(b.rec, JoinKind::Named, JoinError::RoomNotFound));
    // The same name is free for the other version: a room of its own.
    b->CreateRoom("abc", GameRoomOptions());
    ASSERT_TRUE(h.PumpUntil([&] { return b->InRoom(); }));
    EXPECT_EQ(b->Players().size(), 1u);
    // That something does not happen cannot be waited for, so 50 ms give a mistaken join time to
    // show up at a.
    h.PumpFor(50);
    EXPECT_TRUE(a.rec.entered.empty());
}

TEST(Rooms, RoomOptionsDecideWhoMayJoin) {
    struct Case {
        const char* what;
        RoomOptions options;
        // Random and named joins are judged separately because an invisible room turns away only
        // the first kind.
        bool randomFinds;
        std::optional<JoinError> namedError; // nullopt: the named join succeeds
    };
    RoomOptions hidden = GameRoomOptions(), closed = GameRoomOptions(), full = GameRoomOptions();
    hidden.visible = false;
    closed.open = false;
    // The creator takes the single place, so the room is full from the start.
    full.capacity = 1;
    const Case cases[] = {
        {"open and visible", GameRoomOptions(), true, std::nullopt},
        {"invisible: found by name only", hidden, false, std::nullopt},
        {"closed", closed, false, JoinError::RoomClosed},
        {"full", full, false, JoinError::RoomFull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new harness for each case keeps the earlier cases' rooms from being found by the
        // random join.
        Harness h;
        TestClient a, b, d;
        ASSERT_TRUE(h.Connect(a));
        ASSERT_TRUE(h.Connect(b));
        ASSERT_TRUE(h.Connect(d));
        a->CreateRoom("r", c.options);
        ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom(); }));
        b->JoinRandomRoom();
        // Either outcome ends the wait, so a wrong one fails the check below at once instead of
        // running into the time-out.
        ASSERT_TRUE(h.PumpUntil([&] { return b->InRoom() || !b.rec.joinFailed.empty(); }));
        EXPECT_EQ(b->InRoom(), c.randomFinds);
        // In the open case b is inside already and d enters as the third player; in the invisible
        // case b was turned away and d is the second.
        d->JoinRoom("r");
        ASSERT_TRUE(h.PumpUntil([&] { return d->InRoom() || !d.rec.joinFailed.empty(); }));
        if (c.namedError)
            EXPECT_TRUE(IsJoinFailure(d.rec, JoinKind::Named, *c.namedError));
        else
            EXPECT_TRUE(d->InRoom());
    }
}

TEST(Rooms, AnyMemberClosesTheRoomToNewcomersAndOnlyTheMasterOpensItAgain) {
    Harness h;
    TestClient a, b, c, d;
    for (TestClient* t : {&a, &b, &c, &d})
        ASSERT_TRUE(h.Connect(*t));
    a->CreateRoom("r", GameRoomOptions());
    ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom(); }));
    b->JoinRoom("r");
    ASSERT_TRUE(h.PumpUntil([&] { return b->InRoom() && a->Players().size() == 2; }));

    // b is not the master, and closes the room: both members learn it and stay.
    ASSERT_TRUE(b->SetRoomOpen(false));
    // a can learn of the change only through the server, so once a shows it the room is closed
    // there too, before c tries to join.
    ASSERT_TRUE(h.PumpUntil([&] { return !a->CurrentRoomOptions().open && !b->CurrentRoomOptions().open; }));
    EXPECT_TRUE(a->InRoom() && b->InRoom());
    // A random join passes over the closed room and finds nothing, while the join by name below is
    // told that the room is closed.
    c->JoinRandomRoom();
    ASSERT_TRUE(h.PumpUntil([&] { return !c.rec.joinFailed.empty(); }));
    EXPECT_TRUE(IsJoinFailure(c.rec, JoinKind::Random, JoinError::NoOpenRoom));
    c->JoinRoom("r");
    ASSERT_TRUE(h.PumpUntil([&] { return c.rec.joinFailed.size() == 2; }));
    EXPECT_TRUE(IsJoinFailure(c.rec, JoinKind::Named, JoinError::RoomClosed));
    // A newcomer makes a room of its own, and the next random join finds that one.
    c->CreateRoom("s", GameRoomOptions());
    ASSERT_TRUE(h.PumpUntil([&] { return c->InRoom(); }));
    d->JoinRandomRoom();
    ASSERT_TRUE(h.PumpUntil([&] { return d->InRoom() || !d.rec.joinFailed.empty(); }));
    EXPECT_EQ(d->RoomName(), "s");

    // b may not open it again; the master may.
    const auto refused = h.server.Stats().rejected[ServerStats::NotMaster];
    b->SetRoomOpen(true);
    ASSERT_TRUE(
        h.PumpUntil([&] { return h.server.Stats().rejected[ServerStats::NotMaster] == refused + 1; }));
    // The refusal has been counted by now, so an open room here would mean that b's request took
    // effect all the same.
    EXPECT_FALSE(a->CurrentRoomOptions().open);
    a->SetRoomOpen(true);
    ASSERT_TRUE(h.PumpUntil([&] { return b->CurrentRoomOptions().open; }));
    // d is still in "s", so it leaves that room before it tries "r".
    d->LeaveRoom();
    ASSERT_TRUE(h.PumpUntil([&] { return d.rec.leftRoom == 1; }));
    d->JoinRoom("r");
    ASSERT_TRUE(h.PumpUntil([&] { return d->InRoom(); }));
    EXPECT_FALSE(TestClient().client.SetRoomOpen(false)) << "outside a room there is nothing to close";
}

TEST(Rooms, UserIdsStayPrivateUnlessTheRoomPublishesThem) {
    Harness h;
    TestClient a, b;
    ASSERT_TRUE(h.Connect(a));
    ASSERT_TRUE(h.Connect(b));
    RoomOptions o = GameRoomOptions();
    o.publishUserId = false;
    a->CreateRoom("private", o);
    ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom(); }));
    b->JoinRoom("private");
    // The recorded entry must have arrived before back() is read below, as that needs a vector
    // that is not empty.
    ASSERT_TRUE(h.PumpUntil([&] { return b->InRoom() && !a.rec.entered.empty(); }));
    // The id has two ways out: the player list a joiner gets, checked at b, and the notice of a
    // newcomer, checked at a. Both must leave it empty.
    EXPECT_EQ(b->FindPlayer(a->LocalPlayer())->userId, "");
    EXPECT_EQ(a.rec.entered.back().userId, "");
    EXPECT_EQ(b->FindPlayer(b->LocalPlayer())->userId, b->UserId()); // one's own id is known
}

TEST(Rooms, WhenTheMasterLeavesTheNextMemberBecomesMasterAndControlsRoomObjects) {
    Harness h;
    TestClient a, b, c;
    ASSERT_TRUE(h.Connect(a));
    ASSERT_TRUE(h.Connect(b));
    ASSERT_TRUE(h.Connect(c));
    a->CreateRoom("abc", GameRoomOptions());
    ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom(); }));
    b->JoinRoom("abc");
    // b is inside before c asks to join, which fixes the order of succession: b is the next
    // master, not c.
    ASSERT_TRUE(h.PumpUntil([&] { return b->InRoom(); }));
    c->JoinRoom("abc");
    ASSERT_TRUE(h.PumpUntil([&] { return c->InRoom(); }));
    ViewId bot = a->InstantiateRoomObject("BotMP", {}, {});
    ASSERT_NE(bot, kNoView);
    // Both need the object before a leaves; otherwise finding it later would not show that it
    // outlived its creator.
    ASSERT_TRUE(h.PumpUntil([&] { return b->FindObject(bot) && c->FindObject(bot); }));
    EXPECT_TRUE(a->IsMine(bot));
    EXPECT_FALSE(b->IsMine(bot));

    a->Disconnect();
    ASSERT_TRUE(h.PumpUntil([&] { return !b.rec.masters.empty() && !c.rec.masters.empty(); }));
    EXPECT_EQ(b.rec.masters.back(), b->LocalPlayer());
    EXPECT_EQ(c.rec.masters.back(), b->LocalPlayer());
    EXPECT_TRUE(b->IsMasterClient());
    EXPECT_FALSE(c->IsMasterClient());
    // A clean disconnect leaves for good, despite the room's dropped-player time to live.
    ASSERT_TRUE(h.PumpUntil([&] { return c.rec.left.size() == 1; }));
    // c counts itself and b. a is gone from the list and not merely marked inactive.
    EXPECT_EQ(c->Players().size(), 2u);
    // The room object stays and now belongs to the new master.
    ASSERT_NE(b->FindObject(bot), nullptr);
    // No ownership transfer was requested: control of a room object follows the master role.
    EXPECT_TRUE(b->IsMine(bot));
    EXPECT_FALSE(c->IsMine(bot));
}

using Dropped = ::testing::TestWithParam<TransportKind>;

TEST_P(Dropped, ADroppedPlayerKeepsItsPlaceForThePlayerTtlThenLeavesWithItsObjects) {
    Harness h;
    TestClient a;
    // RawPeer sends protocol messages directly, so the test decides what goes out and can cut the
    // connection without a farewell.
    RawPeer dropped{GetParam()};
    ASSERT_TRUE(h.Connect(a));
    ASSERT_TRUE(h.ConnectRaw(dropped));
    RoomOptions o = GameRoomOptions();
    // Short enough to wait out, yet long enough to see the player inactive before it is removed.
    o.playerTtlMs = 600;
    dropped.Send(msg::CreateRoom{"abc", o});
    ASSERT_TRUE(h.PumpUntil([&] { return dropped.Count<msg::Joined>() == 1; }));
    PlayerId id = dropped.Last<msg::Joined>()->localPlayer;
    // The peer has to choose the view id itself, from the block of ids that belongs to its player
    // number. With a block size of 1000, for example, player 1 would start at 1001.
    dropped.Send(
        msg::Instantiate{"Player", {}, {}, 0, {id * kViewIdBlock + 1}, OwnershipOption::Fixed, false, {}});
    a->JoinRoom("abc");
    ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom() && a.rec.created.size() == 1; }));
    // The peer created the room and is its master, so the change of master checked below is caused
    // by the drop.
    EXPECT_FALSE(a->IsMasterClient());

    dropped.Drop(); // no goodbye: the server notices by time-out (400 ms in tests)
    // Two stages follow: the silence first makes the player inactive, and 600 ms later its place
    // runs out. The limit of 3000 ms leaves room for either on a slow machine.
    ASSERT_TRUE(h.PumpUntil([&] { return a.rec.inactive.size() == 1; }, 3000));
    EXPECT_TRUE(a->IsMasterClient()); // the master moves at once
    EXPECT_TRUE(a->FindPlayer(id)->inactive);
    EXPECT_TRUE(a.rec.destroyed.empty()); // its objects wait with its place
    ASSERT_TRUE(h.PumpUntil([&] { return a.rec.left.size() == 1; }, 3000));
    EXPECT_EQ(a.rec.left[0].id, id);
    // Nothing is pumped after the wait for the leave, so the removal of the object must have
    // reached a by then.
    ASSERT_EQ(a.rec.destroyed.size(), 1u);
    EXPECT_EQ(a->Players().size(), 1u);
}

// Runs the test once for each transport and puts the transport's name into the test name, so a
// failure tells which one broke.
INSTANTIATE_TEST_SUITE_P(Transports, Dropped,
                         ::testing::Values(TransportKind::Enet, TransportKind::WebSocket),
                         [](const auto& info) { return TransportName(info.param); });

TEST(Rooms, AWebSocketMemberThatVanishesOrWhoseTabClosesIsDroppedNotGone) {
    Harness h;
    TestClient a;
    ASSERT_TRUE(h.Connect(a));
    a->CreateRoom("abc", GameRoomOptions()); // dropped players keep their place for 5 s
    ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom(); }));
    struct Case {
        const char* what;
        std::function<void(RawPeer&)> leave;
        // Close code 1000 is the normal WebSocket closure and means leaving for good. Code 1001 is
        // what browsers send when a page goes away, so like silence or a reset it only makes the
        // player inactive.
        bool quit;
    } cases[] = {
        {"its network goes silent", [](RawPeer& p) { p.Drop(); }, false},
        {"its tab closes", [](RawPeer& p) { p.CloseSocket(1001); }, false},
        {"its connection resets", [](RawPeer& p) { p.ResetSocket(); }, false},
        {"it says goodbye", [](RawPeer& p) { p.CloseSocket(1000); }, true},
    };
    // Owned outside the loop, so a peer outlives its own case and nothing its destructor does can
    // disturb the counts.
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        peers.push_back(std::make_unique<RawPeer>(TransportKind::WebSocket));
        RawPeer& p = *peers.back();
        ASSERT_TRUE(h.ConnectRaw(p));
        p.Send(msg::JoinRoom{"abc"});
        ASSERT_TRUE(h.PumpUntil([&] { return p.Count<msg::Joined>() == 1; }));
        // The recorder also holds the events of earlier cases, so only the growth counts: by the
        // fourth case three drops have been recorded already.
        std::size_t inactive = a.rec.inactive.size(), left = a.rec.left.size();
        c.leave(p);
        // The sum grows with either event, so a wrong one ends the wait as well and is told apart
        // by the two checks that follow.
        ASSERT_TRUE(h.PumpUntil([&] { return a.rec.inactive.size() + a.rec.left.size() > inactive + left; }));
        EXPECT_EQ(a.rec.left.size() - left, c.quit ? 1u : 0u);
        EXPECT_EQ(a.rec.inactive.size() - inactive, c.quit ? 0u : 1u);
    }
    // An inactive player keeps its place in the room, but its connection is no longer counted as a
    // web client.
    EXPECT_EQ(h.server.Stats().webClients, 0u);
}

TEST(Rooms, ADroppedClientTakesItsPlaceBackWithinThePlayerTtl) {
    Harness h; // the server drops a peer after 400 ms of silence
    TestClient a, b;
    ASSERT_TRUE(h.Connect(a));
    ASSERT_TRUE(h.Connect(b));
    a->CreateRoom("abc", GameRoomOptions()); // dropped players keep their place for 5 s
    ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom(); }));
    ViewId mine = a->Instantiate("Player", {}, {});
    b->JoinRoom("abc");
    // b has to know the object before the drop, which shows that the server stored it and can give
    // it back later.
    ASSERT_TRUE(h.PumpUntil([&] { return b->InRoom() && b->FindObject(mine) != nullptr; }));
    PlayerId id = a->LocalPlayer();
    EXPECT_FALSE(a->RejoinRoom()); // still in the room

    // a's network stalls: only the server and b run until the server has dropped a.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // PumpUntil would service a too and keep its connection alive, so this loop drives the server
    // and b by hand. It may also end by the clock, which is why the result is asserted afterwards.
    while (b.rec.inactive.empty() && std::chrono::steady_clock::now() < until) {
        h.server.Poll(1);
        b->Service();
    }
    ASSERT_EQ(b.rec.inactive.size(), 1u);
    EXPECT_TRUE(b->IsMasterClient());
    ASSERT_TRUE(h.PumpUntil([&] { return !a.rec.disconnected.empty(); }, 4000)); // a notices too
    // Being dropped for silence brings no cause, in contrast to a server that shuts down and says
    // so.
    EXPECT_EQ(a.rec.disconnected[0], DisconnectCause::None);
    EXPECT_FALSE(a->InRoom());

    a->Connect(h.ClientCfg());
    ASSERT_TRUE(h.PumpUntil([&] { return a->IsConnected(); }));
    // No room name is passed: the client remembers its last room across the lost connection and
    // the new one.
    ASSERT_TRUE(a->RejoinRoom());
    // b is told of the return as an entry, although it never recorded a leave for that player.
    ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom() && b.rec.entered.size() == 1; }));
    EXPECT_EQ(a->LocalPlayer(), id);
    ASSERT_NE(a->FindObject(mine), nullptr); // its object waited and comes back as its own
    EXPECT_TRUE(a->IsMine(mine));
    EXPECT_EQ(b->Players().size(), 2u);
    // The same player number is active again, so the place was taken back and no second one was
    // added.
    EXPECT_FALSE(b->FindPlayer(id)->inactive);
    EXPECT_TRUE(b.rec.left.empty());
    EXPECT_TRUE(b->IsMasterClient()); // the master stays where it moved

    // A client that left for good has no place to take back.
    a->LeaveRoom();
    // The room itself still exists with b in it; what is gone is a's claim to a place, given up by
    // leaving on request.
    ASSERT_TRUE(h.PumpUntil([&] { return a.rec.leftRoom == 1; }));
    EXPECT_FALSE(a->RejoinRoom());
}

TEST(Rooms, AnEmptyRoomLivesForItsTtlWithItsState) {
    Harness h;
    TestClient a, b;
    ASSERT_TRUE(h.Connect(a));
    ASSERT_TRUE(h.Connect(b));
    RoomOptions o = GameRoomOptions();
    // The creator is the only member, so the 400 ms start when it leaves.
    o.emptyRoomTtlMs = 400;
    a->CreateRoom("abc", o);
    ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom(); }));
    a->SetRoomProperty("finished", "true");
    a->LeaveRoom();
    ASSERT_TRUE(h.PumpUntil([&] { return a.rec.leftRoom == 1; }));
    EXPECT_FALSE(a->InRoom());

    // This join comes while the empty room is still kept, so the property survives, and b as the
    // only member becomes master.
    b->JoinRoom("abc");
    ASSERT_TRUE(h.PumpUntil([&] { return b->InRoom(); }));
    EXPECT_EQ(b->RoomProperty("finished"), "true");
    EXPECT_TRUE(b->IsMasterClient());
    b->LeaveRoom();
    ASSERT_TRUE(h.PumpUntil([&] { return b.rec.leftRoom == 1; }));
    // 700 ms is well past the 400 ms, which run anew from b's leaving; b's stay in between did not
    // use them up.
    h.PumpFor(700);
    b->JoinRoom("abc");
    ASSERT_TRUE(h.PumpUntil([&] { return !b.rec.joinFailed.empty(); }));
    EXPECT_TRUE(IsJoinFailure(b.rec, JoinKind::Named, JoinError::RoomNotFound));
}

TEST(Rooms, RoomPropertiesReachMembersAndLaterJoiners) {
    Harness h;
    TestClient a, b, late;
    ASSERT_TRUE(h.Connect(a));
    ASSERT_TRUE(h.Connect(b));
    ASSERT_TRUE(h.Connect(late));
    a->CreateRoom("abc", GameRoomOptions());
    ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom(); }));
    b->JoinRoom("abc");
    ASSERT_TRUE(h.PumpUntil([&] { return b->InRoom(); }));
    // A property that was never set is nullopt, which differs from one set to an empty string.
    EXPECT_EQ(b->RoomProperty("finished"), std::nullopt);

    // b did not create the room and is not its master, so this also shows that any member may set
    // a property.
    b->SetRoomProperty("finished", "true");
    EXPECT_EQ(b->RoomProperty("finished"), "true"); // at once here
    // The sender gets the event as well, exactly once, although its own copy changed at the call.
    ASSERT_TRUE(h.PumpUntil([&] { return a.rec.properties.size() == 1 && b.rec.properties.size() == 1; }));
    EXPECT_EQ(a.rec.properties[0], std::make_pair(std::string("finished"), std::string("true")));
    EXPECT_EQ(a->RoomProperty("finished"), "true");

    late->JoinRoom("abc");
    // A later joiner receives the stored property as an event too, and it need not arrive together
    // with the join, so both are waited for.
    ASSERT_TRUE(h.PumpUntil([&] { return late->InRoom() && late.rec.properties.size() == 1; }));
    EXPECT_EQ(late->RoomProperty("finished"), "true");
}

TEST(Rooms, LeavingTellsTheOthersAndAllowsAnotherRoom) {
    Harness h;
    TestClient a, b;
    ASSERT_TRUE(h.Connect(a));
    ASSERT_TRUE(h.Connect(b));
    a->CreateRoom("one", GameRoomOptions());
    ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom(); }));
    b->JoinRoom("one");
    ASSERT_TRUE(h.PumpUntil([&] { return b->InRoom(); }));
    b->LeaveRoom();
    // Sent without waiting for the leave to be confirmed: requests take effect in the order they
    // were made, so the new room is not refused because of the old one.
    b->CreateRoom("two", GameRoomOptions());
    ASSERT_TRUE(h.PumpUntil([&] { return b->InRoom() && a.rec.left.size() == 1; }));
    EXPECT_EQ(b.rec.leftRoom, 1);
    EXPECT_EQ(b->RoomName(), "two");
    EXPECT_EQ(b->Players().size(), 1u);
    // a stays behind alone in "one", untouched by the room b has moved to.
    EXPECT_EQ(a->Players().size(), 1u);
}

TEST(Connection, StoppingTheServerDisconnectsItsClientsWithTheCause) {
    Harness h;
    TestClient a;
    ASSERT_TRUE(h.Connect(a));
    // Only the server stops; a is still pumped afterwards and can take in the farewell.
    h.server.Stop();
    ASSERT_TRUE(h.PumpUntil([&] { return !a.rec.disconnected.empty(); }));
    EXPECT_EQ(a.rec.disconnected[0], DisconnectCause::ServerShutdown);
    EXPECT_EQ(a->State(), ConnectionState::Disconnected);
}

TEST(Connection, AServerThatNeverAnswersFailsTheConnection) {
    Harness h;
    TestClient a;
    // Add puts the client under the harness's pump without connecting it, as this test makes its
    // own attempt.
    h.Add(a);
    // A bound UDP socket that never answers stands in for a dead server.
    int silent = ::socket(AF_INET, SOCK_DGRAM, 0);
    // The port stays 0, so the kernel picks a free one, which is read back further down.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On a port without a socket the kernel could report at once that it is unreachable. The bound
    // one swallows the packets, so the client's own time limit has to end the attempt.
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len);
    ClientSettings cfg = h.ClientCfg();
    cfg.port = ntohs(addr.sin_port);
    cfg.connectTimeoutMs = 300;
    // true means only that the attempt has begun; the failure arrives later as an event, once the
    // 300 ms are over.
    ASSERT_TRUE(a->Connect(cfg));
    ASSERT_TRUE(h.PumpUntil([&] { return !a.rec.connectFailed.empty(); }));
    EXPECT_EQ(a.rec.connectFailed[0], DisconnectCause::Unreachable);
    EXPECT_EQ(a->State(), ConnectionState::Disconnected);
    ::close(silent);
}

} // namespace
