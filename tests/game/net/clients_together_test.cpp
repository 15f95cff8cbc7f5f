// Several whole games in one process and one thread, each with its own engine and NetSession,
// their frames taking turns, through a real relay on loopback whose host runs the room's match:
// they meet in one room and arena through the real matchmaking, see each other's fighters with
// their looks and nicknames where the host has them, drown, play on when a player's game ends,
// close the room of a decided match or a draw, agree on every fighter's kills, and tell each
// other when a player leaves or drops.
#include "room_games.h"

#include "engine/ui/layout_audit.h"
#include "game/ui/match_summary.h"
#include "game/ui/own_fighter_marker.h"
#include "game/ui/pause_menu.h"
#include "game/ui/room_notices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace roomgames;

class ClientsTogether : public RoomGames {
protected:
    /// The bots and the third game's fighter drown at once (each game hears of the deaths in its
    /// own order); the first two games' fighters are left standing.
    void LeaveTheFirstTwoStanding() {
        std::vector<netservice::ViewId> doomed = {clients[2]->OwnView()->ViewID()};
        for (NetworkView* v : clients[0]->Bots())
            doomed.push_back(v->ViewID());
        for (auto id : doomed)
            Drown(id);
        ASSERT_TRUE(PlayFor(0.5));
    }

    void ExpectEveryoneSeesEveryone() {
        for (auto& viewer : clients)
            for (auto& owner : clients) {
                SCOPED_TRACE(viewer->nick + " sees " + owner->nick);
                ASSERT_NE(owner->OwnView(), nullptr) << "the owner's fighter is gone";
                engine::SceneObject* copy = viewer->Copy(owner->OwnView()->ViewID());
                ASSERT_NE(copy, nullptr);
                const game::Match* match = game::Match::Of(viewer->engine);
                ASSERT_NE(match, nullptr);
                const game::RosterEntry* entry = match->Fighters().Find(*copy);
                ASSERT_NE(entry, nullptr);
                EXPECT_EQ(entry->nickname, owner->nick);
                EXPECT_EQ(entry->own, viewer == owner);
                EXPECT_EQ(copy->FindChild(game::OwnFighterMarker::kMarkerName) != nullptr, viewer == owner)
                    << "only the viewer's own fighter wears the ring";
                EXPECT_FALSE(entry->bot);
                if (viewer == owner)
                    continue;
                EXPECT_EQ(copy->Name(), owner->nick);
                EXPECT_TRUE(Wears(*copy, owner->look)) << owner->look;
                EXPECT_EQ(entry->look, owner->look);
            }
    }
};

TEST_F(ClientsTogether, ThreeMeetInTheHostsArenaWhereOnlyTheHostMakesAndDrivesBotsAndAllSeeEachOther) {
    ASSERT_NO_FATAL_FAILURE(MeetInArena(3));
    Client& first = *clients[0];
    engine::Engine* host = HostOf(first);
    ASSERT_NE(host, nullptr);
    const std::string level = first.session->GetClient().CurrentLevel();
    const netservice::PlayerId master = first.session->MasterClient();
    for (auto& c : clients) {
        SCOPED_TRACE(c->nick);
        EXPECT_EQ(c->session->RoomName(), first.session->RoomName());
        EXPECT_EQ(c->engine.Scenes().ActiveScene()->Name(), level);
        EXPECT_TRUE(c->session->GetClient().RoomHosted());
        EXPECT_FALSE(c->session->IsMasterClient()) << "the host is the room's master";
        EXPECT_EQ(c->session->MasterClient(), master);
        EXPECT_NE(c->session->LocalPlayer(), master);
        // Five fighters: three players and the two bots the host made (5 - players).
        EXPECT_EQ(c->Referee()->AllWarriors().size(), 5u);
        EXPECT_EQ(c->Bots().size(), 2u);
        for (NetworkView* bot : c->Bots())
            EXPECT_FALSE(bot->IsMine()) << "bot view " << bot->ViewID();
        EXPECT_FALSE(c->OwnView()->IsMine()) << "the host owns every view, the own fighter too";
    }
    EXPECT_EQ(host->FindObjectOfType<game::SceneController>()->AllWarriors().size(), 5u);
    ExpectEveryoneSeesEveryone();
}

TEST_F(ClientsTogether, TwoMeetWithThreeBotsAndALaterJoinerSeesEveryFighterWithItsLookAndName) {
    ASSERT_NO_FATAL_FAILURE(MeetInArena(2));
    for (auto& c : clients)
        EXPECT_EQ(c->Bots().size(), 3u) << c->nick;
    // The third comes while the match runs: the buffered creations and calls bring it up to date,
    // and the host dresses its fighter in the look it told, even when the fighter came first.
    Client& late = Add("Cyd", 2);
    ASSERT_TRUE(late.booted);
    late.GoOnline();
    ASSERT_TRUE(Pump([&] { return late.InArena(); }, 20000));
    ASSERT_TRUE(PlayFor(1.0));
    EXPECT_EQ(late.session->RoomName(), clients[0]->session->RoomName());
    EXPECT_EQ(clients[0]->Referee()->AllWarriors().size(), 6u) << "first";
    EXPECT_EQ(late.Referee()->AllWarriors().size(), 6u);
    EXPECT_EQ(late.Bots().size(), 3u) << "the host makes no more bots for a late joiner";
    ExpectEveryoneSeesEveryone();
}

TEST_F(ClientsTogether, EveryGameShowsEachFighterWhereTheHostHasIt) {
    ASSERT_NO_FATAL_FAILURE(MeetInArena(3));
    Client& a = *clients[0];
    ASSERT_NE(a.OwnView(), nullptr);
    const netservice::ViewId aId = a.OwnView()->ViewID();
    // The host carries a's fighter to a new place: its own game's prediction is corrected there,
    // the others' copies follow.
    engine::SceneObject* onHost = HostCopy(a, aId);
    ASSERT_NE(onHost, nullptr);
    const engine::Vec3 target = onHost->Position() + engine::Vec3(1.5f, 0.0f, 1.0f);
    onHost->SetPosition(target);
    ASSERT_TRUE(PlayFor(1.0));
    for (auto& c : clients) {
        SCOPED_TRACE(c->nick);
        ASSERT_NE(c->Copy(aId), nullptr);
        EXPECT_LT(Distance(c->Copy(aId)->Position(), onHost->Position()), 0.3f);
        EXPECT_LT(Distance(onHost->Position(), target), 0.3f) << "held still there";
    }
    // Every other fighter too, the bots included.
    for (auto& c : clients)
        for (const game::RosterEntry& e :
             HostOf(a)->FindObjectOfType<game::SceneController>()->AllWarriors()) {
            const auto* view = e.fighter ? e.fighter->GetComponent<NetworkView>() : nullptr;
            ASSERT_NE(view, nullptr);
            SCOPED_TRACE(c->nick + " sees view " + std::to_string(view->ViewID()));
            ASSERT_NE(c->Copy(view->ViewID()), nullptr);
            EXPECT_LT(Distance(c->Copy(view->ViewID())->Position(), e.fighter->Position()), 0.3f);
        }
}

TEST_F(ClientsTogether, ADrownedFighterLeavesEveryGameAndEveryRefereeRecounts) {
    ASSERT_NO_FATAL_FAILURE(MeetInArena(3));
    Client& c = *clients[2];
    ASSERT_NE(c.OwnView(), nullptr);
    const netservice::ViewId id = c.OwnView()->ViewID();
    const std::string nick = c.nick;
    Drown(id);
    ASSERT_TRUE(Pump([&] { return All([&](Client& x) { return x.session->FindView(id) == nullptr; }); }));
    ASSERT_TRUE(PlayFor(0.2));
    for (auto& x : clients) {
        SCOPED_TRACE(x->nick);
        EXPECT_EQ(x->Referee()->AllWarriors().size(), 4u);
        EXPECT_FALSE(x->Referee()->MatchFinished());
        EXPECT_EQ(x->engine.FindObject(nick), nullptr);
    }
}

TEST_F(ClientsTogether, WhenAPlayersGameEndsTheHostPlaysOnWithItsBotsAndStillCrownsTheLastOneStanding) {
    ASSERT_NO_FATAL_FAILURE(MeetInArena(3));
    for (auto& x : clients)
        ASSERT_NE(x->OwnView(), nullptr) << x->nick;
    Client &b = *clients[1], &c = *clients[2];
    const netservice::PlayerId master = b.session->MasterClient();
    const netservice::ViewId gone = clients[0]->OwnView()->ViewID();
    clients[0].reset(); // the first game shuts down mid-match
    ASSERT_TRUE(Pump([&] { return !b.Copy(gone) && !c.Copy(gone); }));
    EXPECT_EQ(b.session->MasterClient(), master) << "the host stays the master";
    EXPECT_FALSE(b.session->IsMasterClient() || c.session->IsMasterClient());
    std::vector<netservice::ViewId> bots;
    std::vector<engine::Vec3> held;
    for (NetworkView* v : b.Bots()) {
        EXPECT_FALSE(v->IsMine());
        bots.push_back(v->ViewID());
        held.push_back(v->Object().Position());
    }
    ASSERT_EQ(bots.size(), 2u);
    HoldBots(false);
    ASSERT_TRUE(PlayFor(2.0));
    for (size_t i = 0; i < bots.size(); ++i) {
        ASSERT_NE(b.Copy(bots[i]), nullptr) << "bot " << i << " is gone";
        EXPECT_GT(Distance(b.Copy(bots[i])->Position(), held[i]), 0.5f)
            << "bot " << i << " driven by the host";
    }
    // No game shows a name over its own fighter.
    for (Client* x : {&b, &c}) {
        engine::EngineScope scope(x->engine);
        const auto* names = x->engine.FindObjectOfType<game::PlayerNames>();
        ASSERT_NE(names, nullptr);
        for (const auto& text : names->texts)
            if (text && text->Object().ActiveSelf()) {
                EXPECT_NE(x->engine.FindObject(text->GetText()), x->Own())
                    << x->nick << " labels its own fighter";
            }
    }
    HoldBots(true);

    // The others drown: b's fighter is the last one standing, on both games.
    ASSERT_NE(c.OwnView(), nullptr);
    ASSERT_NE(b.Own(), nullptr);
    std::vector<netservice::ViewId> doomed = bots;
    doomed.push_back(c.OwnView()->ViewID());
    for (auto id : doomed)
        if (HostCopy(b, id))
            Drown(id);
    ASSERT_TRUE(Pump([&] { return b.Referee()->winnerDetected && c.Referee()->winnerDetected; }));
    EXPECT_TRUE(b.Own()->GetComponent<game::Player>()->isWinner);
    EXPECT_TRUE(HostCopy(b, b.OwnView()->ViewID())->GetComponent<game::Player>()->isWinner);
    EXPECT_EQ(b.session->RoomProperty("finished"), "true");
    EXPECT_EQ(b.Referee()->rewardsPaid, 1);
    EXPECT_EQ(c.Referee()->rewardsPaid, 0);
}

TEST_F(ClientsTogether, ThreeGamesCrownTheSameLastFighterAndOnlyItsOwnersGameIsPaid) {
    ASSERT_NO_FATAL_FAILURE(MeetInArena(3));
    Client &a = *clients[0], &b = *clients[1];
    ASSERT_NO_FATAL_FAILURE(LeaveTheFirstTwoStanding());
    for (auto& x : clients)
        EXPECT_FALSE(x->Referee()->winnerDetected) << x->nick << ": two still stand";
    const netservice::ViewId won = a.OwnView()->ViewID();
    Drown(b.OwnView()->ViewID());
    ASSERT_TRUE(Pump([&] { return All([](Client& x) { return x.Referee()->winnerDetected; }); }));
    // The one the host's simulation left standing, crowned there too.
    ASSERT_EQ(HostSurvivor(a), HostCopy(a, won));
    EXPECT_TRUE(HostCopy(a, won)->GetComponent<game::Character>()->isWinner);
    EXPECT_TRUE(HostReferee(a)->winnerDetected);
    for (auto& x : clients) {
        SCOPED_TRACE(x->nick);
        ASSERT_NE(x->Copy(won), nullptr);
        EXPECT_TRUE(x->Copy(won)->GetComponent<game::Character>()->isWinner);
        for (const game::RosterEntry& e : x->Referee()->AllWarriors())
            if (e.fighter.Get() != x->Copy(won)) {
                EXPECT_FALSE(e.fighter && e.fighter->GetComponent<game::Character>()->isWinner) << e.nickname;
            }
        EXPECT_EQ(x->Referee()->rewardsPaid, x.get() == &a ? 1 : 0);
    }
}

TEST_F(ClientsTogether, WhenTheLastTwoFallTogetherEveryGameCallsItADraw) {
    ASSERT_NO_FATAL_FAILURE(MeetInArena(3));
    Client &a = *clients[0], &b = *clients[1];
    ASSERT_NO_FATAL_FAILURE(LeaveTheFirstTwoStanding());
    // The last two fall in one frame of the host: it marks the match finished with nobody to
    // crown, and every game ends it so, paying nobody.
    Drown(a.OwnView()->ViewID());
    Drown(b.OwnView()->ViewID());
    bool crowned = false, finished = false;
    const auto onMenu = [](Client& x) {
        const engine::Scene* s = x.engine.Scenes().ActiveScene();
        return s && s->Name() == game::Game::MAIN_SCENE;
    };
    ASSERT_TRUE(Pump([&] {
        for (auto& x : clients) {
            game::SceneController* referee = x->Referee();
            if (!referee)
                continue;
            finished = finished || referee->MatchFinished();
            crowned = crowned || referee->rewardsPaid > 0;
            for (const game::RosterEntry& e : referee->AllWarriors())
                crowned = crowned || (e.fighter && e.fighter->GetComponent<game::Character>()->isWinner);
        }
        return All(onMenu);
    }));
    EXPECT_TRUE(finished) << "the games saw the match end before the menu";
    EXPECT_FALSE(crowned);
}

TEST_F(ClientsTogether, AfterAVictoryTheRoomIsClosedAndANewcomerLandsInARoomOfItsOwn) {
    ASSERT_NO_FATAL_FAILURE(MeetInArena(2));
    Client &a = *clients[0], &b = *clients[1];
    ASSERT_NE(b.OwnView(), nullptr);
    std::vector<netservice::ViewId> doomed = {b.OwnView()->ViewID()};
    for (NetworkView* v : a.Bots())
        doomed.push_back(v->ViewID());
    for (auto id : doomed)
        Drown(id);
    ASSERT_TRUE(Pump(
        [&] { return a.Referee()->winnerDetected && !b.session->GetClient().CurrentRoomOptions().open; }));
    EXPECT_TRUE(a.session->InRoom() && b.session->InRoom()) << "both still on their end screens";

    Client& newcomer = Add("Dee", 3);
    ASSERT_TRUE(newcomer.booted);
    paced = false; // its search for a room waits out game seconds
    newcomer.GoOnline();
    ASSERT_TRUE(Pump([&] { return newcomer.session->InRoom(); }, 20000));
    EXPECT_EQ(newcomer.session->RoomProperty("finished"), std::nullopt);
    EXPECT_NE(newcomer.session->RoomName(), a.session->RoomName());
    EXPECT_TRUE(newcomer.session->GetClient().RoomHosted());
    ASSERT_TRUE(Pump([&] { return newcomer.InArena(); }, 20000));
    EXPECT_FALSE(newcomer.Referee()->tooLateScreen && newcomer.Referee()->tooLateScreen->ActiveSelf());
}

} // namespace

namespace {

TEST_F(ClientsTogether, EveryOtherFightersLabelStandsAboveItAndNoneCoversAnother) {
    MeetInArena(2);
    ASSERT_TRUE(PlayFor(0.3));
    for (auto& c : clients) {
        engine::EngineScope scope(c->engine);
        const auto* names = c->engine.FindObjectOfType<game::PlayerNames>();
        const auto* camera = engine::render::Camera::Main(c->engine);
        ASSERT_NE(names, nullptr);
        ASSERT_NE(camera, nullptr);
        const engine::SceneObject* own = c->OwnView() ? &c->OwnView()->Object() : nullptr;
        int shown = 0;
        for (const auto& text : names->texts) {
            if (!text || !text->Object().ActiveSelf())
                continue;
            SCOPED_TRACE(c->nick + " shows " + text->GetText());
            const engine::SceneObject* fighter = c->engine.FindObject(text->GetText());
            ASSERT_NE(fighter, nullptr);
            EXPECT_NE(fighter, own) << "the own fighter wears its ring, not a label";
            const engine::ui::Rect box =
                text->Object().GetComponent<engine::ui::RectTransform>()->ScreenRect();
            const float height = game::bot_tuning::kLabelHeight +
                                 game::bot_tuning::kLabelScaleHeight * fighter->LocalScale().y;
            const engine::Vec3 point =
                camera->WorldToScreen(fighter->Position() + engine::Vec3(0.0f, height, 0.0f));
            // Centred above the point over the fighter's head (a frame behind at most), or
            // nudged up above a nearer label.
            const engine::Vec2 centre = (box.min + box.max) * 0.5f;
            EXPECT_NEAR(centre.x, point.x, 8.0f);
            EXPECT_LT(centre.y, point.y + 8.0f);
            ++shown;
        }
        EXPECT_EQ(shown, 4) << "three bots and the other player near the camera";
        const std::vector<engine::ui::Rect> boxes = names->ShownLabelBoxes();
        const std::vector<engine::ui::Rect> blocked = names->BlockedBoxes();
        EXPECT_FALSE(blocked.empty()) << "the HUD, the pause button and the hint keep labels away";
        for (size_t i = 0; i < boxes.size(); ++i) {
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(engine::ui::BoxesOverlap(boxes[i], boxes[j])) << "labels " << i << " and " << j;
            for (const engine::ui::Rect& other : blocked)
                EXPECT_FALSE(engine::ui::BoxesOverlap(boxes[i], other))
                    << "label " << i << " covers a blocker";
        }
    }
    // Once an end screen covers the arena, no label stands over its title or rows.
    Client& a = *clients[0];
    {
        engine::EngineScope scope(a.engine);
        a.Referee()->gameoverScreen->SetActive(true);
    }
    ASSERT_TRUE(PlayFor(0.1));
    const auto* names = a.engine.FindObjectOfType<game::PlayerNames>();
    for (const auto& text : names->texts)
        EXPECT_FALSE(text && text->Object().ActiveSelf()) << text->GetText() << " shows over the end screen";
}

} // namespace

namespace {

TEST_F(ClientsTogether, EveryScoreboardMarksItsOwnFighterAndShowsTheKillsTheHostCounted) {
    ASSERT_NO_FATAL_FAILURE(MeetInArena(3));
    Client &a = *clients[0], &b = *clients[1], &c = *clients[2];
    ASSERT_TRUE(a.OwnView() && c.OwnView());
    const netservice::ViewId cid = c.OwnView()->ViewID();
    // On the host A's fighter touched C's before C fell: the kill is A's, on every screen.
    {
        engine::EngineScope scope(*HostOf(a));
        HostCopy(a, cid)->GetComponent<game::Bump>()->HandleBump(*HostCopy(a, a.OwnView()->ViewID()));
    }
    Drown(cid);
    ASSERT_TRUE(Pump([&] { return All([&](Client& x) { return x.session->FindView(cid) == nullptr; }); }));
    ASSERT_TRUE(PlayFor(0.5));
    for (auto& viewer : clients) {
        SCOPED_TRACE(viewer->nick + "'s scoreboard");
        const auto* summary = viewer->engine.FindObjectOfType<game::MatchSummary>();
        ASSERT_NE(summary, nullptr);
        const std::vector<game::FighterEntry> rows = summary->Ranked();
        ASSERT_EQ(rows.size(), 5u) << "three players and two bots";
        int yours = 0;
        for (const game::FighterEntry& row : rows) {
            if (row.player) {
                ++yours;
                EXPECT_EQ(row.nickname, viewer->nick) << "the (YOU) row is the viewer's own";
            }
            const std::map<std::string, int> kills = {{a.nick, 1}, {b.nick, 0}, {c.nick, 0}};
            if (const auto it = kills.find(row.nickname); it != kills.end()) {
                EXPECT_EQ(row.kills, it->second) << row.nickname;
                EXPECT_NE(game::LookName(row), "") << row.nickname << " shows its look";
                EXPECT_EQ(row.alive, row.nickname != c.nick) << row.nickname;
            }
        }
        EXPECT_EQ(yours, 1);
    }
}

TEST_F(ClientsTogether, ADroppedPlayersFighterIsGoneWithinThreeSecondsAndTheOthersAreTold) {
    ASSERT_NO_FATAL_FAILURE(MeetInArena(3));
    Client &a = *clients[0], &b = *clients[1], &c = *clients[2];
    ASSERT_NE(c.OwnView(), nullptr);
    const netservice::ViewId gone = c.OwnView()->ViewID();
    c.frozen = true; // its game stops answering: no frames, no stream, no goodbye
    const double start = a.engine.GetTime().Now();
    ASSERT_TRUE(Pump([&] { return !a.Copy(gone) && !b.Copy(gone); }, 6000));
    EXPECT_LE(a.engine.GetTime().Now() - start, 3.0);
    for (Client* x : {&a, &b}) {
        SCOPED_TRACE(x->nick);
        EXPECT_TRUE(Says(*x, c.nick + " dropped out"));
        EXPECT_EQ(x->engine.FindObject(c.nick), nullptr) << "no frozen fighter and no label stays";
        EXPECT_FALSE(x->Referee()->MatchFinished());
    }
}

TEST_F(ClientsTogether, APlayerWhoLeavesFromThePanelIsOutOfTheMatchOnEveryOtherGame) {
    ASSERT_NO_FATAL_FAILURE(MeetInArena(2));
    Client &a = *clients[0], &b = *clients[1];
    ASSERT_NE(b.OwnView(), nullptr);
    const netservice::ViewId gone = b.OwnView()->ViewID();
    // A's bots drown first: with B gone, A's fighter is the last one standing.
    for (NetworkView* v : a.Bots())
        Drown(v->ViewID());
    ASSERT_TRUE(PlayFor(0.3));
    ASSERT_FALSE(a.Referee()->winnerDetected);
    {
        engine::EngineScope scope(b.engine);
        auto* panel = b.engine.FindObjectOfType<game::PauseMenu>();
        ASSERT_NE(panel, nullptr);
        panel->Open();
        panel->Leave();
    }
    ASSERT_TRUE(Pump([&] { return !a.Copy(gone) && Says(a, b.nick + " left"); }));
    ASSERT_TRUE(Pump([&] { return a.Referee()->winnerDetected; }, 3000)) << "the referee counted again";
    EXPECT_TRUE(a.Own()->GetComponent<game::Player>()->isWinner);
}

} // namespace

// The first game plays over a WebSocket (as the browser build does), the other two on ENet: every
// game names the host as the master, no game drives a bot, every game shows each fighter where
// the host has it, and all three crown the same winner.
TEST_F(ClientsTogether, WithAWebSocketPlayerEveryGameAgreesOnTheMasterTheBotsTheFightersAndTheWinner) {
    ASSERT_NO_FATAL_FAILURE(MeetInArena(3, true));
    Client& a = *clients[0];
    for (auto& c : clients) {
        SCOPED_TRACE(c->nick);
        EXPECT_EQ(c->session->MasterClient(), a.session->MasterClient());
        EXPECT_FALSE(c->session->IsMasterClient());
        EXPECT_EQ(c->Bots().size(), 2u);
    }
    ASSERT_TRUE(PlayFor(1.0));
    for (NetworkView* bot : a.Bots())
        for (auto& c : clients)
            if (NetworkView* v = c->session->FindView(bot->ViewID())) {
                EXPECT_FALSE(v->IsMine()) << c->nick << " drives bot view " << bot->ViewID();
            }
    for (auto& owner : clients)
        for (auto& viewer : clients) {
            SCOPED_TRACE(viewer->nick + " sees " + owner->nick);
            engine::SceneObject* copy = viewer->Copy(owner->OwnView()->ViewID());
            engine::SceneObject* truth = HostCopy(a, owner->OwnView()->ViewID());
            ASSERT_NE(copy, nullptr);
            ASSERT_NE(truth, nullptr);
            EXPECT_LT(Distance(copy->Position(), truth->Position()), 0.5f);
        }
    std::vector<netservice::ViewId> doomed = {clients[1]->OwnView()->ViewID(),
                                              clients[2]->OwnView()->ViewID()};
    for (NetworkView* v : a.Bots())
        doomed.push_back(v->ViewID());
    for (auto id : doomed)
        Drown(id);
    ASSERT_TRUE(Pump([&] { return All([](Client& x) { return x.Referee()->winnerDetected; }); }));
    const netservice::ViewId won = a.OwnView()->ViewID();
    for (auto& x : clients) {
        SCOPED_TRACE(x->nick);
        ASSERT_NE(x->Copy(won), nullptr);
        EXPECT_TRUE(x->Copy(won)->GetComponent<game::Character>()->isWinner);
    }
}
