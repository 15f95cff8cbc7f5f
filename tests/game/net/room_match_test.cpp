// The rules of a match in a room, played by the real game (booted headless, arena loaded through
// the room's level sync) against a real relay on loopback, with a bare relay client as the other
// member: pushes with their two weights and the checks on pushes from peers, the hand-over of a
// bumped bot, owner-only announcements, a death removed everywhere and the recount, the one
// "Victory" and "finished", the return to "Main", the too-late path, kill XP, a lost relay (said
// before the menu, with no advert after it), and leaving through the pause panel.
#include "content/register.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/services/ads.h"
#include "engine/ui/button.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/app/game.h"
#include "game/bots/bot_controller.h"
#include "game/bots/bots_manager.h"
#include "game/match/bump.h"
#include "game/match/debug_keys.h"
#include "game/match/player.h"
#include "game/match/scene_controller.h"
#include "game/match/stats.h"
#include "game/netview/net_session.h"
#include "game/netview/network_view.h"
#include "game/progression/characters.h"
#include "game/progression/inventory.h"
#include "game/tools/headless_runner.h"
#include "game/ui/ad_interstitial.h"
#include "game/ui/match_summary.h"
#include "game/ui/pause_menu.h"
#include "game/ui/room_notices.h"
#include "net_harness.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace {

using game::net::Dropped;
using game::net::NetSession;
using game::net::NetworkView;
using netservice::RpcTarget;
using netservice::Values;

class RoomMatch : public ::testing::Test {
protected:
    nettest::Harness relay;
    nettest::TestClient peer;
    test::Harness h{7};
    std::unique_ptr<game::HeadlessRunner> runner;
    NetSession* session = nullptr;

    void SetUp() override {
        game::SetUpHeadlessEngine(h.engine);
        content::RegisterAll(h.engine);
        runner = std::make_unique<game::HeadlessRunner>(h.engine, game::HeadlessOptions{});
        ASSERT_TRUE(runner->Boot());
        session = &NetSession::Of(h.engine);
        game::net::RelayAddress address;
        address.port = relay.server.Port();
        address.embeddedDefault = false;
        session->SetRelay(address);
        relay.Add(peer);
        game::Game::Instance->SetChosenSceneMode(game::Game::MULTIPLAYER_SCENE);
    }
    void TearDown() override { h.engine.Shutdown(); }

    /// Game frames (and the relay) until `pred` holds, for at most `ms` of real time.
    bool Pump(const std::function<bool()>& pred, int ms = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            relay.PumpOnce();
            runner->Frame();
            if (pred())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return pred();
    }
    /// Game frames for `seconds` of game time.
    void PlayFor(double seconds) {
        const double end = h.engine.GetTime().Now() + seconds;
        Pump([&] { return h.engine.GetTime().Now() >= end; }, 60000);
    }

    /// The peer opens the room (and is its master) on an arena; the game joins it, loads the arena
    /// through the room's level sync and spawns its own fighter there.
    void MeetInArena(bool finished = false) {
        ASSERT_TRUE(relay.Connect(peer));
        ASSERT_TRUE(peer->CreateRoom("r", nettest::GameRoomOptions()));
        ASSERT_TRUE(relay.PumpUntil([&] { return peer.rec.joined == 1; }));
        if (finished)
            peer->SetRoomProperty("finished", "true");
        peer->LoadLevel("Level0");
        session->SetAutomaticallySyncScene(true);
        ASSERT_TRUE(session->Connect("1.3"));
        ASSERT_TRUE(Pump([&] { return session->IsConnected(); }));
        session->JoinRandomRoom();
        ASSERT_TRUE(Pump([&] { return session->InRoom() && Own() && peer.rec.created.size() == 1; }));
        ASSERT_TRUE(Pump([&] { return !session->LevelLoading(); }));
        // The own fighter stands still unless a test pushes it.
        Own()->GetComponent<game::Player>()->tempEnabled = false;
    }
    engine::SceneObject* Own() { return game::Game::Instance ? game::Game::Instance->Player() : nullptr; }
    NetworkView* ViewOf(engine::SceneObject* o) { return o ? o->GetComponent<NetworkView>() : nullptr; }
    game::SceneController* Referee() { return h.engine.FindObjectOfType<game::SceneController>(); }
    bool OnMenu() const {
        const engine::Scene* active = h.engine.Scenes().ActiveScene();
        return active && active->Name() == game::Game::MAIN_SCENE;
    }

    /// The peer's own fighter, held at `at` by its state stream; its copy here.
    engine::SceneObject* PeerFighter(netservice::Vec3 at) {
        const auto id = peer->Instantiate("Player", at, {});
        peer->ObserveView(id, [at](netservice::StreamWriter& w) {
            w << at << netservice::Quat{} << std::string("p") << std::int32_t{0};
        });
        Pump([&] { return session->FindView(id) != nullptr; });
        NetworkView* view = session->FindView(id);
        return view ? &view->Object() : nullptr;
    }
    /// A room-owned bot made by the peer (the master), held at `at`; its copy here.
    engine::SceneObject* PeerBot(netservice::Vec3 at) {
        const auto id =
            peer->InstantiateRoomObject("BotMP", at, {}, {}, {0, netservice::OwnershipOption::Request, 1});
        peer->ObserveView(id, [at](netservice::StreamWriter& w) {
            w << at << netservice::Quat{} << std::string("b") << std::int32_t{0};
        });
        Pump([&] { return session->FindView(id) != nullptr; });
        NetworkView* view = session->FindView(id);
        return view ? &view->Object() : nullptr;
    }
    int PeerRpcs(const std::string& name, netservice::ViewId view) const {
        int n = 0;
        for (const auto& r : peer.rec.rpcs)
            n += r.name == name && r.view == view ? 1 : 0;
        return n;
    }
};

engine::Vec3 VelocityOf(engine::SceneObject& o) {
    return o.GetComponent<engine::physics::RigidBody>()->Velocity();
}

TEST_F(RoomMatch, ABumpSendsBothPushesToTheRoomAndEachCopyTakesItsWeight) {
    MeetInArena();
    engine::SceneObject* own = Own();
    engine::SceneObject* other = PeerFighter({own->Position().x - 1.5f, 0.0f, own->Position().z});
    ASSERT_NE(other, nullptr);
    PlayFor(0.5); // both past their start
    auto* ownBump = own->GetComponent<game::Bump>();
    auto* otherBump = other->GetComponent<game::Bump>();
    const float mass = own->GetComponent<engine::physics::RigidBody>()->Mass();

    const engine::Vec3 ownBefore = VelocityOf(*own), otherBefore = VelocityOf(*other);
    ownBump->HandleBump(*other);
    otherBump->HandleBump(*own);
    // Sent to all: this client ran both at once, the own fighter at 0.35, the copy at 0.15.
    EXPECT_NEAR(VelocityOf(*own).x - ownBefore.x, 0.35f * ownBump->force.x / mass, 1e-3f);
    EXPECT_NEAR(VelocityOf(*other).x - otherBefore.x, 0.15f * otherBump->force.x / mass, 1e-3f);
    EXPECT_GT(ownBump->force.x, 0.0f);
    EXPECT_LT(otherBump->force.x, 0.0f);
    // The peer gets both pushes unweighted, with the other fighter's size.
    ASSERT_TRUE(Pump([&] { return peer.rec.RpcCount("TakeDamage") == 2; }));
    for (const auto& r : peer.rec.rpcs) {
        if (r.name != "TakeDamage")
            continue;
        const game::Bump* b = r.view == ViewOf(own)->ViewID() ? ownBump : otherBump;
        ASSERT_EQ(r.args.size(), 2u);
        const auto* push = r.args[0].Get<netservice::Vec3>();
        ASSERT_NE(push, nullptr);
        EXPECT_FLOAT_EQ(push->x, b->force.x);
        EXPECT_EQ(r.args[1], netservice::Value(2.0f));
    }
    // A push from the peer moves this client's fighter with the owner's weight, while the two
    // stand close enough here to have touched.
    PlayFor(1.0);
    own->SetPosition(other->Position() + engine::Vec3(1.5f, 0.0f, 0.0f));
    PlayFor(0.1);
    const engine::Vec3 before = VelocityOf(*own);
    peer->Rpc(ViewOf(own)->ViewID(), "TakeDamage", RpcTarget::Others, false,
              {netservice::Vec3{40.0f, 0.0f, 0.0f}, 2.0f});
    const int pushes = ownBump->pushesStarted;
    ASSERT_TRUE(Pump([&] { return ownBump->pushesStarted == pushes + 1; }));
    EXPECT_NEAR(VelocityOf(*own).x - before.x, 0.35f * 40.0f / mass, 0.05f * 40.0f / mass);
}

TEST_F(RoomMatch, PushesThatNoRealBumpCanMakeAreDroppedAndCounted) {
    MeetInArena();
    engine::SceneObject* own = Own();
    auto* bump = own->GetComponent<game::Bump>();
    const auto id = ViewOf(own)->ViewID();
    // The only fighter that can have pushed it: the peer's, beside it, of the start size 2.
    engine::SceneObject* other = PeerFighter({own->Position().x - 1.5f, 0.0f, own->Position().z});
    ASSERT_NE(other, nullptr);
    PlayFor(0.5);
    const struct {
        Values args;
        Dropped kind;
    } cases[] = {
        {{netservice::Vec3{NAN, 0, 0}, 2.0f}, Dropped::BadValue},
        {{netservice::Vec3{0, 0, INFINITY}, 2.0f}, Dropped::BadValue},
        {{netservice::Vec3{2000.0f, 0, 0}, 2.0f}, Dropped::BadValue},   // a size 2 pushes at most 540
        {{netservice::Vec3{10.0f, 50.0f, 0}, 2.0f}, Dropped::BadValue}, // pushes are horizontal
        {{netservice::Vec3{10.0f, 0, 0}, NAN}, Dropped::BadValue},
        {{netservice::Vec3{10.0f, 0, 0}, 1e6f}, Dropped::BadValue},
        {{netservice::Vec3{10.0f, 0, 0}, 4.0f}, Dropped::BadValue},   // no fighter here is that big
        {{netservice::Vec3{900.0f, 0, 0}, 4.0f}, Dropped::BadValue},  // nor pushes that hard
        {{netservice::Vec3{10.0f, 0, 0}, 128.0f}, Dropped::BadValue}, // the old bound of any size
        {{netservice::Vec3{10.0f, 0, 0}}, Dropped::BadArguments},
        {{std::string("x"), 2.0f}, Dropped::BadArguments},
    };
    for (const auto& c : cases) {
        const auto before = session->Drops().Of(c.kind);
        peer->Rpc(id, "TakeDamage", RpcTarget::Others, false, c.args);
        EXPECT_TRUE(Pump([&] { return session->Drops().Of(c.kind) == before + 1; }));
    }
    EXPECT_EQ(bump->pushesStarted, 0);
    // The strongest real push of a size-2 fighter still arrives.
    peer->Rpc(id, "TakeDamage", RpcTarget::Others, false, {netservice::Vec3{540.0f, 0, 0}, 2.0f});
    EXPECT_TRUE(Pump([&] { return bump->pushesStarted == 1; }));
    // Seven metres from the only other fighter, no push can have come from a bump.
    own->SetPosition(other->Position() + engine::Vec3(0.0f, 0.0f, 7.0f));
    own->GetComponent<engine::physics::RigidBody>()->SetVelocity(engine::Vec3(0.0f));
    PlayFor(0.1);
    ASSERT_GT(engine::Length(own->Position() - other->Position()), 6.0f);
    const auto before = session->Drops().Of(Dropped::BadValue);
    peer->Rpc(id, "TakeDamage", RpcTarget::Others, false, {netservice::Vec3{10.0f, 0, 0}, 2.0f});
    EXPECT_TRUE(Pump([&] { return session->Drops().Of(Dropped::BadValue) == before + 1; }));
    EXPECT_EQ(bump->pushesStarted, 1);
}

TEST_F(RoomMatch, AnnouncementsAboutAFighterAreTakenOnlyFromItsOwner) {
    MeetInArena();
    engine::SceneObject* own = Own();
    engine::SceneObject* bot = PeerBot({3.0f, 0.0f, 3.0f});
    ASSERT_NE(bot, nullptr);
    PlayFor(0.5);
    const auto ownId = ViewOf(own)->ViewID();
    const std::string name = own->Name();
    // The peer is the master and controls the bot, but not this client's fighter: its calls about
    // this client's fighter are refused, its call about the bot is taken.
    const struct {
        const char* name;
        Values args;
    } refused[] = {
        {"Victory", {}},
        {"OnPlayerDestroy", {std::string("Player"), std::int32_t{ownId}}},
        {"OnNickChange", {std::string("Impostor"), std::int32_t{ownId}}},
        {"OnSkinChange", {std::string("BEAR"), std::int32_t{ownId}}},
    };
    for (const auto& c : refused) {
        const auto before = session->Drops().Of(Dropped::NotOwner);
        peer->Rpc(ownId, c.name, RpcTarget::Others, true, c.args);
        EXPECT_TRUE(Pump([&] { return session->Drops().Of(Dropped::NotOwner) == before + 1; })) << c.name;
    }
    PlayFor(0.2);
    EXPECT_FALSE(own->GetComponent<game::Player>()->isWinner);
    EXPECT_FALSE(own->GetComponent<game::Stats>()->IsDead());
    EXPECT_EQ(own->Name(), name);
    EXPECT_FALSE(Referee()->MatchFinished());

    // From the bot's controller, its death is taken: the copy dies here and the referee recounts.
    const auto botId = ViewOf(bot)->ViewID();
    peer->Rpc(botId, "OnSceneObjectDestroy", RpcTarget::All, true,
              {std::string("BotMP"), std::int32_t{botId}});
    ASSERT_TRUE(Pump([&] { return bot->GetComponent<game::Stats>()->IsDead(); }));
}

TEST_F(RoomMatch, ADeathIsRemovedEverywhereAndTheLastOneStandingIsAnnouncedOnce) {
    MeetInArena();
    engine::SceneObject* own = Own();
    engine::SceneObject* other = PeerFighter({own->Position().x - 3.0f, 0.0f, own->Position().z});
    ASSERT_NE(other, nullptr);
    PlayFor(0.5);
    game::SceneController* referee = Referee();
    ASSERT_EQ(referee->AllWarriors().size(), 2u);
    const int coins = game::Inventory::Instance->Coins();
    // Both fighters are players; the scoreboard marks only this client's own as "(YOU)".
    const game::MatchSummary* summary = h.engine.FindObjectOfType<game::MatchSummary>();
    ASSERT_NE(summary, nullptr);
    const std::vector<game::FighterEntry> rows = summary->Ranked();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const game::FighterEntry& r) { return r.player; }),
              1);

    // The peer's fighter drowned there: the peer announces it and removes it from the room.
    const auto otherId = ViewOf(other)->ViewID();
    engine::ObjectRef otherRef(*other);
    peer->Rpc(otherId, "OnPlayerDestroy", RpcTarget::All, true, {other->Name(), std::int32_t{otherId}});
    peer->Destroy(otherId);
    ASSERT_TRUE(Pump([&] { return !otherRef && own->GetComponent<game::Player>()->isWinner; }));
    EXPECT_TRUE(referee->winnerDetected);
    EXPECT_TRUE(referee->MatchFinished());
    EXPECT_EQ(referee->rewardsPaid, 1);
    EXPECT_EQ(game::Inventory::Instance->Coins(), coins + 10);

    // The winner's owner announces it once, and marks the room finished.
    ASSERT_TRUE(Pump(
        [&] { return PeerRpcs("Victory", ViewOf(own)->ViewID()) == 1 && !peer.rec.properties.empty(); }));
    EXPECT_EQ(peer.rec.properties.back(), std::make_pair(std::string("finished"), std::string("true")));
    EXPECT_EQ(session->RoomProperty("finished"), "true");

    // Five seconds after the end the game is back on the menu, out of the room.
    PlayFor(4.5);
    EXPECT_TRUE(session->InRoom());
    PlayFor(1.0);
    ASSERT_TRUE(Pump([&] { return !session->InRoom() && peer.rec.left.size() == 1; }));
    EXPECT_TRUE(OnMenu());
    EXPECT_EQ(peer.rec.RpcCount("Victory"), 1);
}

TEST_F(RoomMatch, TheOwnersDrowningTellsTheRoomAndRemovesTheFighterThere) {
    MeetInArena();
    engine::SceneObject* own = Own();
    const auto ownId = ViewOf(own)->ViewID();
    const std::string name = own->Name();
    own->GetComponent<game::Player>()->OnDeathAreaEnter();
    ASSERT_TRUE(Pump([&] { return peer.rec.destroyed.size() == 1; }));
    ASSERT_EQ(PeerRpcs("OnPlayerDestroy", ownId), 1);
    for (const auto& r : peer.rec.rpcs) {
        if (r.name == "OnPlayerDestroy") {
            EXPECT_EQ(r.args, (Values{name, std::int32_t{ownId}}));
        }
    }
    EXPECT_EQ(peer.rec.destroyed[0].viewIds[0], ownId);
    EXPECT_EQ(session->FindView(ownId), nullptr);
}

TEST_F(RoomMatch, ABotBumpedByThisClientsFighterIsAskedForAndPassesWhenItsMasterAgrees) {
    MeetInArena();
    engine::SceneObject* own = Own();
    engine::SceneObject* bot = PeerBot({own->Position().x + 1.5f, 0.0f, own->Position().z});
    ASSERT_NE(bot, nullptr);
    PlayFor(0.5);
    NetworkView* botView = ViewOf(bot);
    ASSERT_FALSE(botView->IsMine());
    bot->GetComponent<game::Bump>()->HandleBump(*own);
    ASSERT_TRUE(Pump([&] { return peer.rec.ownershipRequests.size() == 1; }));
    EXPECT_EQ(peer.rec.ownershipRequests[0], std::make_pair(botView->ViewID(), session->LocalPlayer()));
    // The master agrees: the bot is this client's now and is driven here.
    peer->TransferOwnership(botView->ViewID(), session->LocalPlayer());
    ASSERT_TRUE(Pump([&] { return botView->IsMine(); }));
}

TEST_F(RoomMatch, TheTakeBotsKeyAsksForEveryBotOnlyInAGameStartedWithDebugKeys) {
    MeetInArena();
    engine::SceneObject* own = Own();
    engine::SceneObject* bot = PeerBot({own->Position().x + 3.0f, 0.0f, own->Position().z});
    ASSERT_NE(bot, nullptr);
    PlayFor(0.2);
    h.engine.AddSystem<test::PressOnce>('t');
    PlayFor(0.2);
    EXPECT_TRUE(peer.rec.ownershipRequests.empty()) << "no debug keys, no request";
    h.engine.GetInput().KeyUp('t');
    h.engine.AddSystem<game::DebugKeys>();
    h.engine.AddSystem<test::PressOnce>('t');
    ASSERT_TRUE(Pump([&] { return peer.rec.ownershipRequests.size() == 1; }));
    EXPECT_EQ(peer.rec.ownershipRequests[0].first, ViewOf(bot)->ViewID());
}

TEST_F(RoomMatch, AsMasterThisClientHandsABotOnlyToAPlayerWhoseFighterBumpedIt) {
    // This client hosts the room (and its bots); the peer joins with its fighter.
    session->SetAutomaticallySyncScene(true);
    ASSERT_TRUE(session->Connect("1.3"));
    ASSERT_TRUE(Pump([&] { return session->IsConnected(); }));
    session->CreateRoom("m", nettest::GameRoomOptions());
    ASSERT_TRUE(Pump([&] { return session->InRoom(); }));
    session->LoadLevel("Level0");
    ASSERT_TRUE(Pump([&] { return Own() != nullptr && !session->LevelLoading(); }));
    // Alone in the room, the master asked for bots up to five fighters.
    game::BotsManager* bots = h.engine.FindObjectOfType<game::BotsManager>();
    ASSERT_EQ(bots->EnemiesCount(), 4);
    ASSERT_TRUE(relay.Connect(peer));
    peer->JoinRandomRoom();
    ASSERT_TRUE(Pump([&] { return peer.rec.joined == 1 && peer.rec.created.size() == 5; }));
    EXPECT_EQ(std::count_if(peer.rec.created.begin(), peer.rec.created.end(),
                            [](const netservice::ObjectInfo& o) {
                                return o.templateName == "BotMP" && o.creator == netservice::kRoomOwner;
                            }),
              4);
    engine::SceneObject* bot = bots->enemies[0].Get();
    NetworkView* botView = ViewOf(bot);
    ASSERT_TRUE(botView->IsMine());
    // Across the island from the bot.
    const netservice::Vec3 far{-bot->Position().x, 0.0f, -bot->Position().z};
    engine::SceneObject* other = PeerFighter(far);
    ASSERT_NE(other, nullptr);
    PlayFor(0.5);

    // Asked for by a player whose fighter never came near it: it stays.
    peer->RequestOwnership(botView->ViewID());
    PlayFor(0.5);
    EXPECT_TRUE(botView->IsMine());
    EXPECT_TRUE(peer.rec.transfers.empty());
    // After that fighter's copy bumped it here, the same request hands it over.
    other->GetComponent<game::Bump>()->HandleBump(*bot);
    peer->RequestOwnership(botView->ViewID());
    ASSERT_TRUE(Pump([&] { return !botView->IsMine() && peer.rec.transfers.size() == 1; }));
    EXPECT_EQ(peer.rec.transfers[0].newOwner, peer->LocalPlayer());
}

TEST_F(RoomMatch, ACopysAnnouncedLookAddsNoColliderToItsBody) {
    MeetInArena();
    const engine::ObjectRef bot = PeerBot({3.0f, 0.0f, 3.0f});
    ASSERT_TRUE(bot);
    const auto id = ViewOf(bot.Get())->ViewID();
    const auto colliders = [&] {
        return bot ? bot->GetComponentsInChildren<engine::Collider>(true) : std::vector<engine::Collider*>{};
    };
    const size_t before = colliders().size();
    ASSERT_TRUE(game::Characters::Instance && !game::Characters::Instance->characters.empty());
    const std::string look = game::Characters::Instance->characters.front().front();
    peer->Rpc(id, "OnSkinChange", RpcTarget::Others, true, {look, std::int32_t{id}});
    ASSERT_TRUE(Pump([&] { return colliders().size() > before; }));
    // As on its owner's screen, the body is the bot's own collider: the look's stays off.
    for (engine::Collider* c : colliders())
        EXPECT_EQ(c->Enabled(), &c->Object() == bot.Get()) << c->Object().Name();
}

TEST_F(RoomMatch, WhenTheMasterLeavesItsBotsMoveOnUnderTheNewMaster) {
    MeetInArena();
    engine::SceneObject* bot = PeerBot({3.0f, 0.0f, 3.0f});
    ASSERT_NE(bot, nullptr);
    PlayFor(1.0);
    NetworkView* view = ViewOf(bot);
    EXPECT_FALSE(view->IsMine());
    const engine::Vec3 held = bot->Position();
    EXPECT_NEAR(held.x, 3.0f, 0.05f) << "follows its master's stream";
    peer->LeaveRoom();
    ASSERT_TRUE(Pump([&] { return session->IsMasterClient(); }));
    EXPECT_TRUE(view->IsMine());
    PlayFor(2.0);
    ASSERT_TRUE(bot->GetComponent<game::BotController>() != nullptr);
    const engine::Vec3 d = bot->Position() - held;
    EXPECT_GT(std::sqrt(d.x * d.x + d.z * d.z), 1.0f) << "driven here now";
}

TEST_F(RoomMatch, AFighterThatJoinsAFinishedMatchIsStoppedShownTheTooLateScreenAndLeaves) {
    MeetInArena(true);
    game::SceneController* referee = Referee();
    ASSERT_TRUE(Pump([&] { return referee->tooLateScreen && referee->tooLateScreen->ActiveSelf(); }));
    EXPECT_TRUE(referee->autoLeavingIsRunning);
    auto* player = Own()->GetComponent<game::Player>();
    EXPECT_FALSE(player->IsInitialized()) << "waits kinematic first";
    PlayFor(0.5);
    EXPECT_TRUE(player->IsInitialized()) << "movable again 0.3 s later";
    PlayFor(5.0);
    ASSERT_TRUE(Pump([&] { return !session->InRoom(); }));
    EXPECT_TRUE(OnMenu());
}

TEST_F(RoomMatch, OnlyKillsByThisClientsOwnFighterPayItsXp) {
    MeetInArena();
    engine::SceneObject* own = Own();
    engine::SceneObject* other = PeerFighter({own->Position().x - 3.0f, 0.0f, own->Position().z});
    engine::SceneObject* botA = PeerBot({-3.0f, 0.0f, 3.0f});
    engine::SceneObject* botB = PeerBot({3.0f, 0.0f, -3.0f});
    ASSERT_TRUE(other && botA && botB);
    PlayFor(1.5); // the kill label is ready a second after the arena starts
    auto* inventory = game::Inventory::Instance.Get();
    const struct {
        engine::SceneObject* killer;
        engine::SceneObject* victim;
        int xp;
    } cases[] = {{other, botA, 0}, {own, botB, 1}};
    for (const auto& c : cases) {
        const int xp = inventory->XP();
        c.victim->GetComponent<game::Bump>()->HandleBump(*c.killer);
        c.victim->GetComponent<game::Stats>()->SetDead(true);
        EXPECT_EQ(c.killer->GetComponent<game::Stats>()->kills, 1);
        EXPECT_EQ(inventory->XP(), xp + c.xp);
    }
}

TEST_F(RoomMatch, ALostRelayBringsTheGameBackToTheMenuWithItsProgressAndItCanGoOnlineAgain) {
    MeetInArena();
    auto* inventory = game::Inventory::Instance.Get();
    inventory->AddCoins(7);
    inventory->AddXP(3);
    const int coins = inventory->Coins(), xp = inventory->XP();
    // An advert asked for during the match (as after a loss) waits for the menu.
    engine::ads::AdService* ads = engine::ads::AdService::Instance();
    ASSERT_NE(ads, nullptr);
    ads->SetProvider(game::AdInterstitial::kHouseProvider);
    ads->ShowWhenFree();
    ASSERT_TRUE(ads->Waiting());
    relay.server.Stop();
    ASSERT_TRUE(Pump([&] { return !session->IsConnected(); }, 15000));
    // The arena says what happened before it goes.
    runner->Frame();
    const auto* notices = h.engine.FindObjectOfType<game::RoomNotices>();
    ASSERT_NE(notices, nullptr);
    EXPECT_EQ(notices->Lines(), std::vector<std::string>{game::SceneController::kConnectionLostText});
    EXPECT_FALSE(OnMenu());
    ASSERT_TRUE(Pump([&] { return OnMenu(); }));
    EXPECT_FALSE(ads->Waiting() || ads->IsShowing()) << "no advert over the menu after a lost room";
    EXPECT_EQ(inventory->Coins(), coins);
    EXPECT_EQ(inventory->XP(), xp);
    // A new relay: the game connects and joins again.
    nettest::Harness again;
    game::net::RelayAddress address;
    address.port = again.server.Port();
    address.embeddedDefault = false;
    session->SetRelay(address);
    ASSERT_TRUE(session->Connect("1.3"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!session->IsConnected() && std::chrono::steady_clock::now() < end) {
        again.PumpOnce();
        runner->Frame();
    }
    EXPECT_TRUE(session->IsConnected());
}

TEST_F(RoomMatch, LeavingFromThePanelTakesTheFighterOutOfTheRoomWithoutStoppingTheMatch) {
    MeetInArena();
    const engine::ObjectRef own = Own();
    auto* menu = h.engine.FindObjectOfType<game::PauseMenu>();
    ASSERT_NE(menu, nullptr);
    h.engine.AddSystem<test::PressOnce>(game::PauseMenu::kEscapeKey);
    runner->Frame();
    ASSERT_TRUE(menu->IsOpen());
    EXPECT_FALSE(menu->Paused()) << "a room's match does not stop for one player";
    EXPECT_EQ(h.engine.GetTime().TimeScale(), 1.0f);
    engine::SceneObject* panel = h.engine.FindObject("PausePanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->FindChild("Card/ResumeButton/Label")->GetComponent<engine::ui::Text>()->GetText(),
              "BACK TO MATCH");
    EXPECT_EQ(panel->FindChild("Card/Heading")->GetComponent<engine::ui::Text>()->GetText(),
              "LEAVE THE MATCH?");

    h.engine.FindObject("LeaveButton")->GetComponent<engine::ui::Button>()->onClick.Invoke();
    ASSERT_TRUE(Pump([&] { return OnMenu() && !session->InRoom(); }));
    EXPECT_FALSE(own) << "the fighter went with the arena";
    ASSERT_TRUE(relay.PumpUntil([&] { return peer.rec.left.size() == 1; }))
        << "the others see the player leave";
    EXPECT_EQ(h.engine.GetTime().TimeScale(), 1.0f);
}

// Online the panel is no trap: the stick stays live under it, BACK TO MATCH closes it, and so does
// a touch anywhere outside its card.
TEST_F(RoomMatch, TheOnlinePanelLeavesTheStickLiveAndATouchOutsideItsCardClosesIt) {
    MeetInArena();
    auto* menu = h.engine.FindObjectOfType<game::PauseMenu>();
    ASSERT_NE(menu, nullptr);
    const auto sticksOn = [&] {
        for (engine::ui::Joystick* stick : h.engine.FindObjectsOfType<engine::ui::Joystick>())
            if (!stick->Enabled())
                return false;
        return !h.engine.FindObjectsOfType<engine::ui::Joystick>().empty();
    };
    menu->Open();
    runner->Frame();
    ASSERT_TRUE(menu->IsOpen());
    EXPECT_TRUE(sticksOn()) << "the fighter keeps steering";
    h.engine.FindObject("ResumeButton")->GetComponent<engine::ui::Button>()->onClick.Invoke();
    EXPECT_FALSE(menu->IsOpen()) << "BACK TO MATCH";

    menu->Open();
    runner->Frame();
    const auto* card =
        h.engine.FindObject("PausePanel")->FindChild("Card")->GetComponent<engine::ui::RectTransform>();
    const engine::ui::Rect r = card->ScreenRect();
    h.engine.AddSystem<test::TouchOnce>(engine::Vec2(r.Center().x, r.min.y + 2.0f));
    runner->Frame();
    runner->Frame();
    EXPECT_TRUE(menu->IsOpen()) << "a touch on the card keeps it";
    h.engine.AddSystem<test::TouchOnce>(engine::Vec2(r.Center().x, r.max.y + 40.0f));
    runner->Frame();
    runner->Frame();
    EXPECT_FALSE(menu->IsOpen()) << "a touch under the card closes it";
    EXPECT_TRUE(sticksOn());
}

} // namespace
