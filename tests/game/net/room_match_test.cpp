// The rules of a hosted match as one game plays it: the real game (booted headless) and a bare
// relay client as a second player meet in a room whose match the host runs; the test steers the
// host's fighters. Covered: the one "Victory" and "finished" from the host, the reward paid once,
// the countdown and the return to "Main"; a death the host announces and the watching player who
// sees the end only when the host names the winner; kill XP only for the host's kills by the
// own fighter; a look the player told, built without a collider; the too-late path; a lost relay
// (said before the menu, with no advert after it); and leaving through the pause panel.
#include "room_games.h"

#include "engine/physics/collider.h"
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
#include "game/ui/ad_interstitial.h"
#include "game/ui/pause_menu.h"
#include "game/ui/room_notices.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace roomgames;
using netservice::Values;

class RoomMatch : public RoomGames {
protected:
    nettest::TestClient peer;
    netservice::ViewId peerView = netservice::kNoView;

    Client& Game() { return *clients[0]; }

    /// The game goes online and makes the room; the peer joins it (telling `nickname` and `look`
    /// when given); both reach the arena the host loads, where the host made a fighter for each.
    void MeetPeerInArena(const std::string& nickname = {}, const std::string& look = {}) {
        ASSERT_TRUE(Add("Ann", 0).booted);
        Game().GoOnline();
        ASSERT_TRUE(Pump([&] { return Game().session->InRoom(); }));
        ASSERT_TRUE(JoinAsPlayer(peer, Game(), nickname, look));
        ASSERT_TRUE(Pump([&] { return Game().InArena(); }, 20000));
        paced = true;
        HoldBots(true);
        ASSERT_TRUE(PlayFor(1.0));
        HoldBots(true);
        peerView = HostFighterView(Game(), peer->LocalPlayer());
        ASSERT_NE(peerView, netservice::kNoView);
        ASSERT_TRUE(Pump([&] { return Game().Copy(peerView) != nullptr; }));
    }
    int PeerRpcs(const std::string& name, netservice::ViewId view) const {
        int n = 0;
        for (const auto& r : peer.rec.rpcs)
            n += r.name == name && r.view == view ? 1 : 0;
        return n;
    }
    std::vector<netservice::ViewId> BotViews() {
        std::vector<netservice::ViewId> out;
        for (NetworkView* v : Game().Bots())
            out.push_back(v->ViewID());
        return out;
    }
    static bool Shown(const engine::ObjectRef& screen) { return screen && screen->ActiveSelf(); }
};

TEST_F(RoomMatch, TheHostCrownsTheLastOneStandingOnceThePlayerIsPaidOnceAndCountsDownToTheMenu) {
    ASSERT_NO_FATAL_FAILURE(MeetPeerInArena());
    Client& a = Game();
    const netservice::ViewId ownId = a.OwnView()->ViewID();
    game::SceneController* referee = a.Referee();
    ASSERT_EQ(referee->AllWarriors().size(), 5u) << "two players and three bots";
    // The end screens' countdown, as the arena's content shows it.
    engine::ui::Text* countdown = nullptr;
    {
        engine::EngineScope scope(a.engine);
        countdown = &a.engine.CreateObject("Countdown").AddComponent<engine::ui::Text>();
        referee->countdownTexts.emplace_back(*countdown);
    }
    const int coins = Coins(a);
    std::vector<netservice::ViewId> doomed = BotViews();
    doomed.push_back(peerView);
    for (auto id : doomed)
        Drown(id);
    ASSERT_TRUE(Pump([&] { return a.Own()->GetComponent<game::Player>()->isWinner; }));
    EXPECT_TRUE(referee->winnerDetected);
    EXPECT_TRUE(Shown(referee->victoryScreen));
    EXPECT_EQ(countdown->GetText(), game::SceneController::CountdownText(5));
    EXPECT_EQ(referee->rewardsPaid, 1);
    EXPECT_EQ(Coins(a), coins + 10);
    EXPECT_TRUE(HostCopy(a, ownId)->GetComponent<game::Player>()->isWinner) << "the host's word";

    // The host names the winner once, and marks the room finished.
    ASSERT_TRUE(Pump([&] { return PeerRpcs("Victory", ownId) == 1 && !peer.rec.properties.empty(); }));
    for (const auto& r : peer.rec.rpcs)
        if (r.name == "Victory") {
            EXPECT_EQ(r.sender, peer->MasterClient()) << "from the host";
        }
    EXPECT_EQ(peer.rec.properties.back(), std::make_pair(std::string("finished"), std::string("true")));
    EXPECT_EQ(a.session->RoomProperty("finished"), "true");

    // Five seconds after the end the game is back on the menu, out of the room.
    ASSERT_TRUE(PlayFor(1.2));
    EXPECT_EQ(countdown->GetText(), game::SceneController::CountdownText(4));
    ASSERT_TRUE(PlayFor(3.3));
    EXPECT_TRUE(a.session->InRoom());
    ASSERT_TRUE(PlayFor(1.0));
    ASSERT_TRUE(Pump([&] { return !a.session->InRoom() && OnMenu(a); }));
    EXPECT_EQ(peer.rec.RpcCount("Victory"), 1);
}

TEST_F(RoomMatch, AFighterTheHostDrownsLeavesTheRoomAndItsPlayerWatchesUntilTheHostNamesTheWinner) {
    ASSERT_NO_FATAL_FAILURE(MeetPeerInArena());
    Client& a = Game();
    const netservice::ViewId ownId = a.OwnView()->ViewID();
    game::SceneController* referee = a.Referee();
    engine::ObjectRef watching;
    engine::ui::Text* countdown = nullptr;
    {
        engine::EngineScope scope(a.engine);
        countdown = &a.engine.CreateObject("Countdown").AddComponent<engine::ui::Text>();
        referee->countdownTexts.emplace_back(*countdown);
        if (!referee->watchingScreen) { // the arena's content may not have one yet
            watching = a.engine.CreateObject("WatchingScreen");
            watching->SetActive(false);
            referee->watchingScreen = watching;
        }
        watching = referee->watchingScreen;
    }
    Drown(ownId);
    ASSERT_TRUE(Pump([&] {
        return a.session->FindView(ownId) == nullptr &&
               std::any_of(peer.rec.destroyed.begin(), peer.rec.destroyed.end(),
                           [&](const netservice::ObjectInfo& o) { return o.viewIds[0] == ownId; });
    }));
    EXPECT_EQ(PeerRpcs("OnPlayerDestroy", ownId), 1);
    for (const auto& r : peer.rec.rpcs)
        if (r.name == "OnPlayerDestroy") {
            ASSERT_EQ(r.args.size(), 2u);
            EXPECT_EQ(r.args[1], netservice::Value(std::int32_t{ownId}));
        }
    // Out while the match goes on: the player watches it, still in the room.
    ASSERT_TRUE(PlayFor(2.0));
    EXPECT_TRUE(Shown(watching));
    EXPECT_FALSE(Shown(referee->gameoverScreen));
    EXPECT_EQ(countdown->GetText(), "") << "no countdown while the match goes on";
    EXPECT_FALSE(referee->winnerDetected);
    EXPECT_TRUE(a.session->InRoom());
    EXPECT_FALSE(OnMenu(a));

    // The bots drown: the peer's fighter stands alone, and the host names it.
    for (auto id : BotViews())
        Drown(id);
    ASSERT_TRUE(Pump([&] { return referee->winnerDetected; }));
    ASSERT_NE(a.Copy(peerView), nullptr);
    EXPECT_TRUE(a.Copy(peerView)->GetComponent<game::Character>()->isWinner);
    EXPECT_FALSE(Shown(watching));
    EXPECT_TRUE(Shown(referee->gameoverScreen));
    EXPECT_EQ(referee->rewardsPaid, 0);
    // The five seconds to the menu count from the naming, not from the player's fall.
    EXPECT_EQ(countdown->GetText(), game::SceneController::CountdownText(5));
    const double named = a.engine.GetTime().Now();
    ASSERT_TRUE(Pump([&] { return OnMenu(a); }, 8000));
    EXPECT_GE(a.engine.GetTime().Now() - named, 4.9);
}

TEST_F(RoomMatch, OnlyKillsTheHostCreditsToTheOwnFighterPayItsXp) {
    ASSERT_NO_FATAL_FAILURE(MeetPeerInArena());
    Client& a = Game();
    const std::vector<netservice::ViewId> bots = BotViews();
    ASSERT_GE(bots.size(), 2u);
    ASSERT_TRUE(PlayFor(0.5)); // the kill label is ready a second after the arena starts
    const struct {
        netservice::ViewId killer, victim;
        int xp;
    } cases[] = {{peerView, bots[0], 0}, {a.OwnView()->ViewID(), bots[1], 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("killer view " + std::to_string(c.killer));
        const int xp = XP(a);
        {
            engine::EngineScope scope(*HostOf(a));
            HostCopy(a, c.victim)->GetComponent<game::Bump>()->HandleBump(*HostCopy(a, c.killer));
        }
        Drown(c.victim);
        ASSERT_TRUE(Pump([&] { return a.Copy(c.killer)->GetComponent<game::Stats>()->kills == 1; }));
        ASSERT_TRUE(PlayFor(0.2));
        EXPECT_EQ(HostCopy(a, c.killer)->GetComponent<game::Stats>()->kills, 1);
        EXPECT_EQ(XP(a), xp + c.xp);
    }
}

TEST_F(RoomMatch, TheLookAPlayerTellsIsBuiltOnItsCopyWithoutAColliderOfItsOwn) {
    ASSERT_NO_FATAL_FAILURE(MeetPeerInArena());
    Client& a = Game();
    std::string look;
    {
        engine::EngineScope scope(a.engine);
        ASSERT_TRUE(game::Characters::Instance && game::Characters::Instance->characters.size() > 3);
        look = game::Characters::Instance->characters[3].front();
    }
    // Told once its fighter stands (in the default look): the host dresses it anew.
    peer->SendProfile("Pea", look);
    const engine::ObjectRef copy = a.Copy(peerView);
    ASSERT_TRUE(Pump([&] { return copy && Wears(*copy, look); }));
    EXPECT_EQ(copy->Name(), "Pea");
    // As on the host, the body is the fighter's own ball: the look's collider stays off.
    for (engine::Collider* c : copy->GetComponentsInChildren<engine::Collider>(true))
        EXPECT_EQ(c->Enabled(), &c->Object() == copy.Get()) << c->Object().Name();
}

TEST_F(RoomMatch, AGameThatJoinsAMatchTheHostHasFinishedIsShownTheTooLateScreenAndLeaves) {
    ASSERT_NO_FATAL_FAILURE(MeetPeerInArena());
    // The host has marked the match finished (its room not yet closed) when a second game joins.
    {
        engine::EngineScope scope(*HostOf(Game()));
        NetSession::Find(*HostOf(Game()))->SetRoomProperty("finished", "true");
    }
    ASSERT_TRUE(Pump([&] { return peer->RoomProperty("finished") == "true"; }));
    Client& late = Add("Bob", 1);
    ASSERT_TRUE(late.booted);
    paced = false;
    late.GoOnline();
    ASSERT_TRUE(Pump([&] { return late.session->InRoom() && late.Referee(); }, 20000));
    ASSERT_EQ(late.session->RoomName(), Game().session->RoomName());
    paced = true;
    game::SceneController* referee = late.Referee();
    ASSERT_TRUE(Pump([&] { return referee->JoinedTooLate(); }));
    EXPECT_TRUE(Shown(referee->tooLateScreen));
    EXPECT_TRUE(referee->autoLeavingIsRunning);
    EXPECT_EQ(late.Own(), nullptr) << "no fighter of its own to steer";
    ASSERT_TRUE(Pump([&] { return !late.session->InRoom() && OnMenu(late); }, 8000));
}

TEST_F(RoomMatch, ALostRelayBringsTheGameBackToTheMenuWithItsProgressAndItCanGoOnlineAgain) {
    ASSERT_NO_FATAL_FAILURE(MeetPeerInArena());
    Client& a = Game();
    engine::EngineScope scope(a.engine);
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
    ASSERT_TRUE(Pump([&] { return !a.session->IsConnected(); }, 15000));
    // The arena says what happened before it goes.
    a.runner->Frame();
    const auto* notices = a.engine.FindObjectOfType<game::RoomNotices>();
    ASSERT_NE(notices, nullptr);
    EXPECT_EQ(notices->Lines(), std::vector<std::string>{game::SceneController::kConnectionLostText});
    EXPECT_FALSE(OnMenu(a));
    ASSERT_TRUE(Pump([&] { return OnMenu(a); }));
    EXPECT_FALSE(ads->Waiting() || ads->IsShowing()) << "no advert over the menu after a lost room";
    EXPECT_EQ(inventory->Coins(), coins);
    EXPECT_EQ(inventory->XP(), xp);
    // A new relay: the game connects and joins again.
    nettest::Harness again;
    game::net::RelayAddress address;
    address.port = again.server.Port();
    address.embeddedDefault = false;
    a.session->SetRelay(address);
    ASSERT_TRUE(a.session->Connect("1.3"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!a.session->IsConnected() && std::chrono::steady_clock::now() < end) {
        again.PumpOnce();
        a.runner->Frame();
    }
    EXPECT_TRUE(a.session->IsConnected());
}

TEST_F(RoomMatch, LeavingFromThePanelTakesTheFighterOutOfTheRoomWithoutStoppingTheMatch) {
    ASSERT_NO_FATAL_FAILURE(MeetPeerInArena());
    Client& a = Game();
    const engine::ObjectRef own = a.Own();
    const netservice::ViewId ownId = a.OwnView()->ViewID();
    auto* menu = a.engine.FindObjectOfType<game::PauseMenu>();
    ASSERT_NE(menu, nullptr);
    a.engine.AddSystem<test::PressOnce>(game::PauseMenu::kEscapeKey);
    a.runner->Frame();
    ASSERT_TRUE(menu->IsOpen());
    EXPECT_FALSE(menu->Paused()) << "a room's match does not stop for one player";
    EXPECT_EQ(a.engine.GetTime().TimeScale(), 1.0f);
    engine::SceneObject* panel = a.engine.FindObject("PausePanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->FindChild("Card/ResumeButton/Label")->GetComponent<engine::ui::Text>()->GetText(),
              "BACK TO MATCH");
    EXPECT_EQ(panel->FindChild("Card/Heading")->GetComponent<engine::ui::Text>()->GetText(),
              "LEAVE THE MATCH?");

    {
        engine::EngineScope scope(a.engine);
        a.engine.FindObject("LeaveButton")->GetComponent<engine::ui::Button>()->onClick.Invoke();
    }
    ASSERT_TRUE(Pump([&] { return OnMenu(a) && !a.session->InRoom(); }));
    EXPECT_FALSE(own) << "the fighter went with the arena";
    // The others see the player leave, and the host takes its fighter out of the match at once.
    ASSERT_TRUE(Pump([&] {
        return peer.rec.left.size() == 1 &&
               std::any_of(peer.rec.destroyed.begin(), peer.rec.destroyed.end(),
                           [&](const netservice::ObjectInfo& o) { return o.viewIds[0] == ownId; });
    }));
    EXPECT_EQ(a.engine.GetTime().TimeScale(), 1.0f);
}

// Online the panel is no trap: the stick stays live under it, BACK TO MATCH closes it, and so does
// a touch anywhere outside its card.
TEST_F(RoomMatch, TheOnlinePanelLeavesTheStickLiveAndATouchOutsideItsCardClosesIt) {
    MeetPeerInArena();
    Client& a = Game();
    engine::EngineScope scope(a.engine);
    auto* menu = a.engine.FindObjectOfType<game::PauseMenu>();
    ASSERT_NE(menu, nullptr);
    const auto sticksOn = [&] {
        for (engine::ui::Joystick* stick : a.engine.FindObjectsOfType<engine::ui::Joystick>())
            if (!stick->Enabled())
                return false;
        return !a.engine.FindObjectsOfType<engine::ui::Joystick>().empty();
    };
    menu->Open();
    a.runner->Frame();
    ASSERT_TRUE(menu->IsOpen());
    EXPECT_TRUE(sticksOn()) << "the fighter keeps steering";
    a.engine.FindObject("ResumeButton")->GetComponent<engine::ui::Button>()->onClick.Invoke();
    EXPECT_FALSE(menu->IsOpen()) << "BACK TO MATCH";

    menu->Open();
    a.runner->Frame();
    const auto* card =
        a.engine.FindObject("PausePanel")->FindChild("Card")->GetComponent<engine::ui::RectTransform>();
    const engine::ui::Rect r = card->ScreenRect();
    a.engine.AddSystem<test::TouchOnce>(engine::Vec2(r.Center().x, r.min.y + 2.0f));
    a.runner->Frame();
    a.runner->Frame();
    EXPECT_TRUE(menu->IsOpen()) << "a touch on the card keeps it";
    a.engine.AddSystem<test::TouchOnce>(engine::Vec2(r.Center().x, r.max.y + 40.0f));
    a.runner->Frame();
    a.runner->Frame();
    EXPECT_FALSE(menu->IsOpen()) << "a touch under the card closes it";
    EXPECT_TRUE(sticksOn());
}

} // namespace
