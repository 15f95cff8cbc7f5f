// Matchmaking against a real relay on loopback whose host runs each room's match: the real game
// (content, menus, director) in one engine, and bare relay clients as the other players. Retries
// then creation, the "n / 4" label, the arena the room's host loads, and the two mended faults: a
// refused creation of "abc" goes back to random joins, and a full "abc" does not keep anyone from
// playing in a room of their own; and the CANCEL button, which leaves the room and goes back to
// the main menu.
#include "content/register.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/app/game.h"
#include "game/net/matchmaking_manager.h"
#include "game/netview/net_session.h"
#include "game/tools/headless_runner.h"
#include "game/tools/host_pool.h"
#include "game/tools/launcher.h"
#include "game/ui/searching_status.h"
#include "net_harness.h"
#include "room_games.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class MatchmakingTest : public ::testing::Test {
protected:
    game::HostPool hosts{roomgames::StepByStepHosts(), content::RegisterAll};
    nettest::Harness relay{roomgames::HostedRelaySettings(), &hosts};
    test::Harness h;
    game::net::NetSession* session = nullptr;

    void SetUp() override {
        hosts.SetRelayPort(relay.server.Port());
        game::SetUpHeadlessEngine(h.engine);
        content::RegisterAll(h.engine);
        session = &game::net::NetSession::Of(h.engine);
        game::net::RelayAddress address;
        address.embeddedDefault = false;
        address.port = relay.server.Port();
        session->SetRelay(address);
        h.engine.Scenes().LoadNow(game::kStartupScene);
        ASSERT_TRUE(h.StepUntil([&] { return Loaded(game::Game::MAIN_SCENE); }, 200));
    }
    bool Loaded(const std::string& scene) const { return h.engine.Scenes().GetSceneByName(scene) != nullptr; }
    /// Frames of 20 ms with the relay serviced in between; `frames` bounds the simulated time.
    bool Run(const std::function<bool()>& done, int frames = 1500) {
        for (int i = 0; i < frames; ++i) {
            relay.PumpOnce();
            hosts.Step();
            h.Step();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return done();
    }
    void GoOnline() {
        game::Game::Instance->SetChosenSceneMode(game::Game::MULTIPLAYER_SCENE);
        h.engine.Scenes().Load(game::Game::SEARCHING_PLAYERS);
        ASSERT_TRUE(Run([&] { return h.engine.FindObjectOfType<game::MatchmakingManager>() != nullptr; }));
    }
    std::string Label() const {
        auto* o = h.engine.FindObject("PlayersCount");
        auto* t = o ? o->GetComponent<engine::ui::Text>() : nullptr;
        return t ? t->GetText() : "<none>";
    }
    bool InArena() const {
        const engine::Scene* s = h.engine.Scenes().ActiveScene();
        return s && s->Name().rfind("Level", 0) == 0;
    }
};

TEST_F(MatchmakingTest, AloneTheClientRetriesFiveTimesThenCreatesAbcAndPlaysTheArenaItsHostLoads) {
    GoOnline();
    ASSERT_TRUE(Run([&] { return session->InRoom(); }));
    auto* mm = h.engine.FindObjectOfType<game::MatchmakingManager>();
    EXPECT_EQ(mm->joinRoomAttemptsCount, 5);
    EXPECT_EQ(session->RoomName(), "abc");
    EXPECT_TRUE(session->RoomHosted());
    EXPECT_EQ(session->GetClient().CurrentRoomOptions(), nettest::GameRoomOptions());
    EXPECT_EQ(Label(), "1 / 4");
    // In a room, the screen says it searches (it said CONNECTING... until then).
    h.Step();
    const auto* status = h.engine.FindObjectOfType<game::SearchingStatus>();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->Searching());
    EXPECT_EQ(status->heading->GetText(), game::SearchingStatus::kSearching);
    EXPECT_TRUE(h.engine.FindObject("PlayersCount")->ActiveSelf());
    ASSERT_TRUE(Run([&] { return session->MasterClient() != netservice::kNoPlayer; }, 200));
    EXPECT_FALSE(session->IsMasterClient()) << "the room's host is its master";
    ASSERT_TRUE(Run([&] { return InArena(); }, 400)) << "the host loads an arena after the search";
    EXPECT_EQ(session->GetClient().CurrentLevel(), h.engine.Scenes().ActiveScene()->Name());
}

TEST_F(MatchmakingTest, JoiningAPeersRoomShowsTwoOfFourAndPlaysTheArenaTheHostLoads) {
    nettest::TestClient peer;
    ASSERT_TRUE(
        relay.Connect(peer, "1." + std::to_string(h.engine.Scenes().BuildIndexOf("SearchingPlayers"))));
    peer->SetAutomaticallySyncScene(true);
    ASSERT_TRUE(peer->CreateRoom("abc", nettest::GameRoomOptions()));
    ASSERT_TRUE(relay.PumpUntil([&] { return peer.rec.joined == 1; }));
    GoOnline();
    ASSERT_TRUE(Run([&] { return session->InRoom(); }));
    EXPECT_FALSE(session->IsMasterClient());
    EXPECT_EQ(Label(), "2 / 4");
    // The peer who made the room is a player like any: the host loads the room's arena.
    ASSERT_TRUE(Run([&] { return InArena(); }, 400));
    ASSERT_TRUE(Run([&] { return !peer.rec.levels.empty(); }, 50));
    EXPECT_EQ(h.engine.Scenes().ActiveScene()->Name(), peer.rec.levels.back());
    EXPECT_NE(peer->MasterClient(), peer->LocalPlayer());
}

TEST_F(MatchmakingTest, AFullAbcSendsTheClientBackToRandomJoinsAndThenIntoARoomOfItsOwn) {
    // "abc" exists but takes nobody else: creating it is refused; the client must not stay on the
    // searching screen for ever.
    nettest::TestClient peer;
    ASSERT_TRUE(
        relay.Connect(peer, "1." + std::to_string(h.engine.Scenes().BuildIndexOf("SearchingPlayers"))));
    netservice::RoomOptions full = nettest::GameRoomOptions();
    full.capacity = 1;
    ASSERT_TRUE(peer->CreateRoom("abc", full));
    ASSERT_TRUE(relay.PumpUntil([&] { return peer.rec.joined == 1; }));
    GoOnline();
    ASSERT_TRUE(Run([&] { return session->InRoom(); }, 3000));
    EXPECT_NE(session->RoomName(), "abc");
    EXPECT_EQ(session->RoomName().rfind("abc-", 0), 0u);
    EXPECT_TRUE(session->RoomHosted());
}

TEST_F(MatchmakingTest, CancelLeavesTheRoomAndGoesBackToTheMainMenuWithoutLoadingAnArena) {
    nettest::TestClient peer;
    ASSERT_TRUE(
        relay.Connect(peer, "1." + std::to_string(h.engine.Scenes().BuildIndexOf("SearchingPlayers"))));
    ASSERT_TRUE(peer->CreateRoom("abc", nettest::GameRoomOptions()));
    ASSERT_TRUE(relay.PumpUntil([&] { return peer.rec.joined == 1; }));
    GoOnline();
    ASSERT_TRUE(Run([&] { return session->InRoom(); }));
    ASSERT_TRUE(Run([&] { return peer->Players().size() == 2; }));

    engine::SceneObject* cancel = h.engine.FindObject("CancelButton");
    ASSERT_NE(cancel, nullptr);
    cancel->GetComponent<engine::ui::Button>()->onClick.Invoke();
    ASSERT_TRUE(
        Run([&] { return Loaded(game::Game::MAIN_SCENE) && !Loaded(game::Game::SEARCHING_PLAYERS); }, 200));
    EXPECT_FALSE(session->InRoom());
    EXPECT_TRUE(Run([&] { return peer.rec.left.size() == 1; }, 200)) << "the peer sees the player leave";
    // Past the search time nothing loads an arena for this player.
    Run([] { return false; }, 400);
    EXPECT_FALSE(InArena());
    EXPECT_TRUE(Loaded(game::Game::MAIN_SCENE));
}

} // namespace
