// The game/net seam against a real relay on loopback: a game engine with its NetSession on one
// side, a bare relay client (or a second engine) on the other. Networked creation and binding,
// remote calls by name with the sender and the owner check, state streams, ownership callbacks,
// network destroy, the messages held back while a level loads, and the embedded relay.
#include "engine/core/engine.h"
#include "game/netview/net_checks.h"
#include "game/netview/net_session.h"
#include "game/netview/network_view.h"
#include "net_harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace game::net;
using netservice::RpcTarget;
using netservice::Values;

/// A component of the probe template: records calls, streams one float, logs ownership events.
class Probe : public engine::Component, public StreamObserver, public OwnershipCallbacks {
public:
    // Pairs of call name and sender, added by the handlers below. A call the session turns away
    // leaves no entry, so tests count these to tell handled calls from dropped ones.
    std::vector<std::pair<std::string, netservice::PlayerId>> calls;
    std::vector<std::pair<netservice::PlayerId, netservice::PlayerId>> transfers;
    float value = 0.0f;
    // Starts at -1, a value the tests never stream, so a wait for 4.5 cannot succeed before a read
    // has happened.
    float received = -1.0f;
    // Set once in OnCreate, because a look at the view from the test body would come too late to
    // tell whether it was already bound during creation.
    bool viewBoundAtCreate = false;

    // Needs a NetworkView on the same object, since the pointer is used without a null check;
    // BuildProbe supplies it. The view then holds a reference to this component for streaming and
    // lambdas that capture `this` for calls.
    void OnCreate() override {
        auto* view = Object().GetComponent<NetworkView>();
        viewBoundAtCreate = view->ViewID() != netservice::kNoView;
        view->Observe(*this);
        view->RegisterRpc("Hello", *this, RpcPolicy::AnyMember, [this](const Values&, const RpcInfo& info) {
            calls.emplace_back("Hello", info.sender);
        });
        // Differs from "Hello" in its policy alone, so sending both from a player who does not own
        // the view shows the owner check at work.
        view->RegisterRpc("Mine", *this, RpcPolicy::OwnerOnly, [this](const Values&, const RpcInfo& info) {
            calls.emplace_back("Mine", info.sender);
        });
    }
    void OnStreamWrite(netservice::StreamWriter& out) override { out << value; }
    void OnStreamRead(netservice::StreamReader& in, double) override { received = in.Read<float>(-2.0f); }
    // The new owner comes first and the previous one second. When the game takes a view over from
    // the peer, the entry is {game's player, peer's player}.
    void OnOwnershipTransferred(NetworkView&, netservice::PlayerId n, netservice::PlayerId o) override {
        transfers.emplace_back(n, o);
    }
};

// The view is added before the probe because Probe::OnCreate looks it up on the object.
void BuildProbe(engine::SceneObject& root) {
    root.AddComponent<NetworkView>();
    root.AddComponent<Probe>();
}

/// One game engine with its session, with the arenas "A" and "B" (each one object "Ground").
struct GameSide {
    // Must stay declared before `session`: members are initialised in declaration order, and the
    // session is obtained from this engine.
    engine::Engine eng;
    NetSession& session = NetSession::Of(eng);
    GameSide() {
        // Both names build the same object, but only "Probe" is also registered with the session.
        // That makes "Secret" a template the engine knows and a peer still may not create.
        eng.GetTemplates().Register("Probe", BuildProbe);
        eng.GetTemplates().Register("Secret", BuildProbe);
        session.RegisterTemplate("Probe");
        for (const char* name : {"Menu", "A", "B"})
            eng.Scenes().Register(name, [](engine::Engine& e, engine::Scene&) { e.CreateObject("Ground"); });
        // The scene has to be registered before it is loaded by name. Tests therefore begin in
        // "Menu", outside both arenas.
        eng.Scenes().LoadNow("Menu");
    }
    // The destructor body runs before the members are destroyed, so the engine is shut down while
    // it is still a complete object.
    ~GameSide() { eng.Shutdown(); }
    std::vector<Probe*> Probes() { return eng.FindObjectsOfType<Probe>(); }
};

// Joins one full game and one bare relay client through a relay in the same thread. Nothing moves
// by itself: a test sends from one side, then pumps until the effect shows on the other. The relay
// is declared first, so it is destroyed last, after the game and the peer that use it.
class NetSessionTest : public ::testing::Test {
protected:
    nettest::Harness relay;
    GameSide game;
    nettest::TestClient peer;

    void SetUp() override {
        RelayAddress address;
        // The port is read from the running relay rather than fixed, and the embedded default is
        // turned off so that the session uses this relay.
        address.port = relay.server.Port();
        address.embeddedDefault = false;
        game.session.SetRelay(address);
        relay.Add(peer);
    }
    // Services the relay, then runs one game frame, then tests `pred`, so a condition is seen in
    // the round that makes it true. The limit is wall-clock time, while each round advances the
    // game by 20 ms and sleeps about 1 ms; game time can therefore run well ahead of `ms`.
    bool Pump(const std::function<bool()>& pred, int ms = 3000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            relay.PumpOnce();
            game.eng.Frame(0.02f);
            if (pred())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One last check after the deadline, which also means that `pred` is evaluated at least
        // once when `ms` is 0.
        return pred();
    }
    /// The peer creates the room and is its master; the game joins it.
    void Meet() {
        ASSERT_TRUE(relay.Connect(peer));
        ASSERT_TRUE(peer->CreateRoom("r", nettest::GameRoomOptions()));
        // The room must exist before the game asks for a random one, otherwise there would be
        // nothing to join.
        ASSERT_TRUE(relay.PumpUntil([&] { return peer.rec.joined == 1; }));
        ASSERT_TRUE(game.session.Connect("1.3"));
        ASSERT_TRUE(Pump([&] { return game.session.IsConnected(); }));
        game.session.JoinRandomRoom();
        // Waits for both ends: the game knows it is in the room and the peer has seen it enter.
        // Tests can then send from either side straight away.
        ASSERT_TRUE(Pump([&] { return game.session.InRoom() && peer.rec.entered.size() == 1; }));
    }
};

TEST_F(NetSessionTest, PeerCreationsBuildRegisteredTemplatesWithBoundViewsAndDropTheRest) {
    Meet();
    const auto id = peer->Instantiate("Probe", {1, 2, 3}, {}, {std::int32_t{7}});
    peer->Instantiate("Secret", {}, {}); // an engine template, but not one for networked creation
    // Waiting for the drop count as well as the probe makes sure the refused creation has been
    // processed; the probe alone could appear before "Secret" had arrived.
    ASSERT_TRUE(Pump([&] { return game.Probes().size() == 1 && game.session.Drops().total == 1; }));
    Probe* probe = game.Probes()[0];
    auto* view = probe->Object().GetComponent<NetworkView>();
    EXPECT_TRUE(probe->viewBoundAtCreate) << "components see their view bound in their creation hook";
    EXPECT_EQ(view->ViewID(), id);
    EXPECT_EQ(view->Owner(), peer->LocalPlayer());
    EXPECT_FALSE(view->IsMine());
    EXPECT_EQ(view->InstantiationData(), (Values{std::int32_t{7}}));
    EXPECT_EQ(probe->Object().Position(), engine::Vec3(1, 2, 3));
    EXPECT_EQ(game.session.Drops().Of(Dropped::UnknownTemplate), 1u);

    engine::SceneObject* own = game.session.Instantiate("Probe", engine::Vec3(0.0f), engine::IdentityQuat());
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->GetComponent<NetworkView>()->IsMine());
    ASSERT_TRUE(Pump([&] { return peer.rec.created.size() == 2; }));
}

TEST_F(NetSessionTest, CallsReachTheirHandlerWithTheSenderAndOwnerOnlyCallsOnlyFromTheOwner) {
    Meet();
    engine::SceneObject* own = game.session.Instantiate("Probe", engine::Vec3(0.0f), engine::IdentityQuat());
    auto* view = own->GetComponent<NetworkView>();
    Probe* probe = own->GetComponent<Probe>();
    // The peer must have received the creation before it addresses calls to this view.
    ASSERT_TRUE(Pump([&] { return peer.rec.created.size() == 1; }));

    peer->Rpc(view->ViewID(), "Hello", RpcTarget::Others, false, {});
    peer->Rpc(view->ViewID(), "Mine", RpcTarget::Others, false, {}); // the peer does not own it
    peer->Rpc(view->ViewID(), "Nobody", RpcTarget::Others, false, {});
    // Two of the three calls are to be refused, "Mine" by the owner check and "Nobody" for want of
    // a handler. "Hello" was sent ahead of them, so its entry is expected by the time both drops
    // are counted.
    ASSERT_TRUE(Pump([&] { return game.session.Drops().total == 2; }));
    ASSERT_EQ(probe->calls.size(), 1u);
    EXPECT_EQ(probe->calls[0], std::make_pair(std::string("Hello"), peer->LocalPlayer()));
    EXPECT_EQ(game.session.Drops().Of(Dropped::NotOwner), 1u);
    EXPECT_EQ(game.session.Drops().Of(Dropped::UnknownCall), 1u);

    // The owner's own call to All runs here at once and reaches the peer.
    view->Rpc("Mine", RpcTarget::All, true, {});
    EXPECT_EQ(probe->calls.back(), std::make_pair(std::string("Mine"), game.session.LocalPlayer()));
    ASSERT_TRUE(Pump([&] { return peer.rec.RpcCount("Mine") == 1; }));
}

TEST_F(NetSessionTest, TheOwnerStreamsItsObservedComponentsAndOwnershipEventsReachThem) {
    Meet();
    // The view is created with the Takeover option, and the ownership request below relies on it:
    // the peer does nothing in this test to grant the request.
    const auto id = peer->Instantiate("Probe", {}, {}, {}, {0, netservice::OwnershipOption::Takeover, 1});
    ASSERT_TRUE(Pump([&] { return game.Probes().size() == 1; }));
    Probe* remote = game.Probes()[0];
    peer->ObserveView(id, [](netservice::StreamWriter& w) { w << 4.5f; });
    // Exact comparison of floats is fine here, as 4.5 has an exact binary form and is passed on
    // without arithmetic.
    ASSERT_TRUE(Pump([&] { return remote->received == 4.5f; }));

    remote->Object().GetComponent<NetworkView>()->RequestOwnership();
    ASSERT_TRUE(Pump([&] { return remote->transfers.size() == 1; }));
    EXPECT_EQ(remote->transfers[0], std::make_pair(game.session.LocalPlayer(), peer->LocalPlayer()));
    EXPECT_TRUE(remote->Object().GetComponent<NetworkView>()->IsMine());
    // Now this side writes and the peer reads.
    remote->value = 9.0f;
    // The relay's own pump loop drives this wait, so the predicate has to run the game's frame
    // itself; without it the game would never write a stream. The comparison expects the latest
    // stream to hold one value, the 9 from OnStreamWrite.
    ASSERT_TRUE(relay.PumpUntil(
        [&] {
            game.eng.Frame(0.02f);
            return !peer.rec.streams.empty() && peer.rec.streams.back().values == Values{9.0f};
        },
        3000));
}

TEST_F(NetSessionTest, ANetworkDestroyRemovesTheObjectOnBothSides) {
    Meet();
    engine::SceneObject* own = game.session.Instantiate("Probe", engine::Vec3(0.0f), engine::IdentityQuat());
    // The id is copied now because the view is gone after the destroy, when the peer's record is
    // checked against it.
    const auto ownId = own->GetComponent<NetworkView>()->ViewID();
    const auto peerId = peer->Instantiate("Probe", {}, {});
    ASSERT_TRUE(Pump([&] { return game.Probes().size() == 2 && peer.rec.created.size() == 1; }));
    EXPECT_TRUE(game.session.Destroy(*own->GetComponent<NetworkView>()));
    peer->Destroy(peerId);
    // The peer's record holds its own destroy and the game's.
    ASSERT_TRUE(Pump([&] { return game.Probes().empty() && peer.rec.destroyed.size() == 2; }));
    // The two destroys come from different sides and may be recorded in either order, so the
    // game's id is accepted in either place.
    EXPECT_TRUE(peer.rec.destroyed[0].viewIds[0] == ownId || peer.rec.destroyed[1].viewIds[0] == ownId);
    EXPECT_EQ(game.session.FindView(peerId), nullptr);
}

TEST_F(NetSessionTest, WhatTheRoomSendsAfterALevelLoadArrivesInTheLoadedLevel) {
    Meet();
    // Has to be on before the peer loads the level, so that the game follows the master into it.
    game.session.SetAutomaticallySyncScene(true);
    // The master loads a level and at once creates an object and calls it: both must land in the
    // new level, not in the scene it replaces.
    peer->LoadLevel("A");
    // Sent without waiting for the game to finish loading; the wait below then needs both the
    // object and its call to have survived the load.
    const auto id = peer->Instantiate("Probe", {}, {});
    peer->Rpc(id, "Hello", RpcTarget::Others, false, {});
    ASSERT_TRUE(Pump([&] {
        auto probes = game.Probes();
        return probes.size() == 1 && probes[0]->calls.size() == 1;
    }));
    Probe* probe = game.Probes()[0];
    EXPECT_EQ(probe->Object().GetScene()->Name(), "A");
    EXPECT_FALSE(game.session.LevelLoading());
    // A later creation while nothing loads arrives at once.
    peer->Instantiate("Probe", {}, {});
    ASSERT_TRUE(Pump([&] { return game.Probes().size() == 2; }));
}

TEST_F(NetSessionTest, AfterLeavingTheRoomRemoteCopiesNeverActAsThisClientsOwn) {
    Meet();
    peer->Instantiate("Probe", {}, {});
    engine::SceneObject* own = game.session.Instantiate("Probe", engine::Vec3(0.0f), engine::IdentityQuat());
    ASSERT_TRUE(Pump([&] { return game.Probes().size() == 2; }));
    game.session.LeaveRoom();
    ASSERT_TRUE(Pump([&] { return !game.session.InRoom(); }));
    // Whichever probes remain, IsMine must be true for `own` and false for the peer's copy. `own`
    // is only compared as an address here, not dereferenced.
    for (Probe* p : game.Probes())
        EXPECT_EQ(p->Object().GetComponent<NetworkView>()->IsMine(), &p->Object() == own);
}

TEST(NetSessionEmbeddedRelay, ASecondCopyMeetsTheFirstOnItsInProcessRelay) {
    // A free port for the embedded default (17777 may be in use on a shared machine).
    std::uint16_t port = 0;
    {
        // Port 0 asks the system for a free port, which is read back after Start. The inner block
        // ends the probe server's life, so that the first session can take the same port.
        netservice::ServerSettings s;
        s.port = 0;
        netservice::RelayServer probe(s);
        ASSERT_TRUE(probe.Start());
        port = probe.Port();
    }
    GameSide first, second;
    RelayAddress address;
    address.port = port;
    first.session.SetRelay(address);
    second.session.SetRelay(address);
    // The order matters: the first session to connect takes the port and hosts the relay, and the
    // second finds it in use.
    ASSERT_TRUE(first.session.Connect("1.3"));
    ASSERT_TRUE(second.session.Connect("1.3"));
    EXPECT_TRUE(first.session.HostsRelay());
    EXPECT_FALSE(second.session.HostsRelay()) << "the port is taken: the second copy joins the first";
    // No separate relay is pumped here, because the first game hosts it. The limit is 3000 rounds,
    // which is 60 seconds of game time, and `pred` is tested before each round and once more at
    // the end.
    const auto pump = [&](const std::function<bool()>& pred) {
        for (int i = 0; i < 3000 && !pred(); ++i) {
            first.eng.Frame(0.02f);
            second.eng.Frame(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return pred();
    };
    ASSERT_TRUE(pump([&] { return first.session.IsConnected() && second.session.IsConnected(); }));
    first.session.CreateRoom("r", nettest::GameRoomOptions());
    // The second game joins at random, so the first must already be in its room.
    ASSERT_TRUE(pump([&] { return first.session.InRoom(); }));
    second.session.JoinRandomRoom();
    ASSERT_TRUE(pump([&] { return second.session.InRoom() && first.session.PlayerCount() == 2; }));
}

TEST(NetChecks, NicknamesAreCutAndCleanedOfControlAndFormatCharacters) {
    // Some inputs are split into adjacent literals because a hex escape swallows every hex digit
    // that follows it: "\xa7" directly followed by an "a" would be read as one longer escape.
    const struct {
        std::string in, out;
    } cases[] = {
        {"Splasher", "Splasher"},
        {"0123456789abcdefXYZ", "0123456789abcdef"},    // cut to the field's 16 characters
        {"a\nb\tc\x1b[31m", "abc[31m"},                 // control characters removed
        {"\xc3\xa9l\xc3\xa8ve", "\xc3\xa9l\xc3\xa8ve"}, // UTF-8 kept, counted by characters
        {"\xff\xfe"
         "ok",
         "ok"},                                         // broken UTF-8 removed
        {"\xc2\x85x", "x"},                             // a C1 control character
        {std::string(16, '\xc3') + "\xa9", "\xc3\xa9"}, // stray lead bytes
        {"\xe2\x80\xae"
         "nimda",
         "nimda"}, // a right-to-left override
        {"\xe2\x81\xa7"
         "a"
         "\xe2\x81\xa9",
         "a"}, // an isolate and its end
        {"H\xe2\x80\x8bo\xe2\x80\x8dn\xef\xbb\xbf"
         "1",
         "Hon1"},               // zero-width space, joiner, BOM
        {"x\xc2\xady", "xy"},   // a soft hyphen
        {"\xe0\x80\xafz", "z"}, // an overlong '/'
        {"\xed\xa0\x80z", "z"}, // a surrogate half
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanNickname(c.in), c.out) << c.in;
    // The optional second argument limits characters, not bytes: three characters of three bytes
    // with a limit of 2 leave six bytes.
    EXPECT_EQ(CleanNickname("\xe2\x98\x83\xe2\x98\x83\xe2\x98\x83", 2), "\xe2\x98\x83\xe2\x98\x83");
}

TEST(NetChecks, ReceivedVectorsMustBeFiniteAndInRange) {
    // Starts at 5 in every component, so the comparison with (1, 2, 3) shows that the accepted
    // vector was really written.
    engine::Vec3 v(5.0f);
    EXPECT_TRUE(ToEngineChecked(netservice::Vec3{1, 2, 3}, v));
    EXPECT_EQ(v, engine::Vec3(1, 2, 3));
    // One bad component is enough to refuse the vector. The last case is finite, so it fails on
    // range alone.
    for (const netservice::Vec3& bad :
         {netservice::Vec3{NAN, 0, 0}, netservice::Vec3{0, INFINITY, 0}, netservice::Vec3{0, 0, 1e9f}})
        EXPECT_FALSE(ToEngineChecked(bad, v));
    engine::Quat q = engine::IdentityQuat();
    // A quaternion of length zero has no direction and cannot be normalised.
    EXPECT_FALSE(ToEngineChecked(netservice::Quat{0, 0, 0, 0}, q));
    EXPECT_FALSE(ToEngineChecked(netservice::Quat{NAN, 0, 0, 1}, q));
    // A length somewhat off 1 is accepted and scaled back: w = 1.2 divided by the length 1.2 gives
    // 1.
    EXPECT_TRUE(ToEngineChecked(netservice::Quat{0, 0, 0, 1.2f}, q));
    EXPECT_FLOAT_EQ(q.w, 1.0f);
}

TEST(RelayAddressChoice, FlagThenEnvironmentThenTheEmbeddedDefault) {
    std::string error;
    // Flag and environment are both given and differ in host and port, so the result shows which
    // one was used.
    auto flag = ChooseRelay("10.0.0.5:4000", "relay.lan:5000", false, &error);
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->host, "10.0.0.5");
    EXPECT_EQ(flag->port, 4000);
    EXPECT_FALSE(flag->embeddedDefault);
    // An empty flag counts as not given, and the choice passes to the environment value.
    auto env = ChooseRelay("", "relay.lan:5000", false, &error);
    ASSERT_TRUE(env);
    EXPECT_EQ(env->host, "relay.lan");
    // With neither source the embedded default is chosen, and the third argument comes back as
    // hostLan.
    auto none = ChooseRelay("", nullptr, true, &error);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->embeddedDefault);
    EXPECT_TRUE(none->hostLan);
    EXPECT_EQ(none->port, kDefaultRelayPort);
    // Covers a missing host, a missing port, stray characters in either part, and the port limits:
    // 0 is refused, and 65536 is one more than 16 bits can hold.
    for (const char* bad :
         {"nohost", ":17777", "host:", "host:0", "host:65536", "host:12x", "ho st:1", "h;rm:1"}) {
        // Cleared for each case, so a non-empty text afterwards must come from this call and not
        // from the one before.
        error.clear();
        EXPECT_FALSE(ChooseRelay(bad, nullptr, false, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
