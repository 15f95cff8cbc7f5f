// Several whole games in one process and one thread, each with its own engine and NetSession,
// their frames taking turns, through a real relay on loopback: they meet in one room and arena
// through the real matchmaking, see each other's fighters with their looks and nicknames, push
// each other, hand bots over, drown, outlive their master, close the room of a decided match, agree
// on every fighter's kills, and tell each other when a player leaves or drops.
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
#include <tuple>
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

TEST_F(ClientsTogether, ThreeMeetInTheMastersArenaWhereOnlyTheMasterMakesBotsAndAllSeeEachOther) {
    ASSERT_NO_FATAL_FAILURE(MeetInArena(3));
    Client& master = *clients[0];
    ASSERT_TRUE(master.session->IsMasterClient());
    const std::string level = master.session->GetClient().CurrentLevel();
    for (auto& c : clients) {
        SCOPED_TRACE(c->nick);
        EXPECT_EQ(c->session->RoomName(), master.session->RoomName());
        EXPECT_EQ(c->engine.Scenes().ActiveScene()->Name(), level);
        // Five fighters: three players and the two bots the master asked for (5 - players).
        EXPECT_EQ(c->Referee()->AllWarriors().size(), 5u);
        EXPECT_EQ(c->Bots().size(), 2u);
    }
    ExpectEveryoneSeesEveryone();
}

TEST_F(ClientsTogether, TwoMeetWithThreeBotsAndALaterJoinerSeesEveryFighterWithItsLookAndName) {
    ASSERT_NO_FATAL_FAILURE(MeetInArena(2));
    for (auto& c : clients)
        EXPECT_EQ(c->Bots().size(), 3u) << c->nick;
    // The third comes while the match runs: the buffered creations and calls bring it up to date.
    Client& late = Add("Cyd", 2);
    ASSERT_TRUE(late.booted);
    late.GoOnline();
    ASSERT_TRUE(Pump([&] { return late.InArena(); }, 20000));
    ASSERT_TRUE(PlayFor(1.0));
    EXPECT_EQ(late.session->RoomName(), clients[0]->session->RoomName());
    EXPECT_EQ(clients[0]->Referee()->AllWarriors().size(), 6u) << "first";
    EXPECT_EQ(late.Referee()->AllWarriors().size(), 6u);
    EXPECT_EQ(late.Bots().size(), 3u) << "the late joiner makes no bots";
    ExpectEveryoneSeesEveryone();
}

TEST_F(ClientsTogether, RemoteCopiesFollowTheirOwnersAndABumpPushesBothFightersOnEveryGameByWeight) {
    ASSERT_NO_FATAL_FAILURE(MeetInArena(3));
    Client &a = *clients[0], &b = *clients[1];
    ASSERT_NE(a.OwnView(), nullptr);
    ASSERT_NE(b.OwnView(), nullptr);
    // a's fighter is carried to a new place: its copies follow there.
    engine::SceneObject* own = a.Own();
    own->SetPosition(own->Position() + engine::Vec3(1.5f, 0.0f, 1.0f));
    ASSERT_TRUE(PlayFor(1.0));
    const netservice::ViewId aId = a.OwnView()->ViewID(), bId = b.OwnView()->ViewID();
    for (auto& c : clients) {
        if (c.get() != &a) {
            ASSERT_NE(c->Copy(aId), nullptr) << c->nick;
            EXPECT_LT(Distance(c->Copy(aId)->Position(), own->Position()), 0.3f) << c->nick;
        }
    }

    // The two touch as a's game sees it: each side's push goes to the room.
    engine::SceneObject* bCopy = a.Copy(bId);
    ASSERT_NE(bCopy, nullptr);
    bCopy->SetPosition(own->Position() + engine::Vec3(1.2f, 0.0f, 0.0f));
    auto* aBump = own->GetComponent<game::Bump>();
    auto* bBump = bCopy->GetComponent<game::Bump>();
    const auto pushes = [&](Client& c, netservice::ViewId id) {
        engine::SceneObject* copy = c.Copy(id);
        return copy ? copy->GetComponent<game::Bump>()->pushesStarted : -1;
    };
    std::vector<int> before;
    for (auto& c : clients)
        for (auto id : {aId, bId})
            before.push_back(pushes(*c, id));
    {
        engine::EngineScope scope(a.engine);
        aBump->HandleBump(*bCopy);
        bBump->HandleBump(*own);
    }
    const engine::Vec3 pushOnA = aBump->force, pushOnB = bBump->force;
    ASSERT_GT(engine::Length(pushOnA), 0.0f);
    ASSERT_TRUE(Pump([&] {
        size_t i = 0;
        for (auto& c : clients)
            for (auto id : {aId, bId})
                if (pushes(*c, id) <= before[i++])
                    return false;
        return true;
    }));
    // Each game moves its own fighter at 0.35 of the push and the copies of others at 0.15.
    for (auto& c : clients)
        for (auto [id, push, owner] : {std::tuple{aId, pushOnA, &a}, std::tuple{bId, pushOnB, &b}}) {
            SCOPED_TRACE(c->nick + " view " + std::to_string(id));
            const float k = c.get() == owner ? 0.35f : 0.15f;
            ASSERT_NE(c->Copy(id), nullptr);
            const engine::Vec3 got = c->Copy(id)->GetComponent<game::Bump>()->lastPush;
            EXPECT_NEAR(got.x, k * push.x, 1e-3f);
            EXPECT_NEAR(got.z, k * push.z, 1e-3f);
        }
}

TEST_F(ClientsTogether, ABotBumpedOnANonMasterPassesToTheBumpersOwnerAndMovesThere) {
    ASSERT_NO_FATAL_FAILURE(MeetInArena(2));
    Client &master = *clients[0], &b = *clients[1];
    NetworkView* botHere = b.Bots().at(0);
    const netservice::ViewId botId = botHere->ViewID();
    ASSERT_FALSE(botHere->IsMine());
    // b's fighter and the bot touch, as both games see it.
    ASSERT_NE(b.OwnView(), nullptr);
    ASSERT_NE(master.Copy(b.OwnView()->ViewID()), nullptr);
    ASSERT_NE(master.Copy(botId), nullptr);
    engine::SceneObject* fighter = b.Own();
    fighter->SetPosition(botHere->Object().Position() + engine::Vec3(1.0f, 0.0f, 0.0f));
    {
        engine::EngineScope scope(master.engine);
        master.Copy(b.OwnView()->ViewID())->GetComponent<game::Bump>()->HandleBump(*master.Copy(botId));
    }
    {
        engine::EngineScope scope(b.engine);
        botHere->Object().GetComponent<game::Bump>()->HandleBump(*fighter);
    }
    const auto player = b.session->LocalPlayer();
    ASSERT_TRUE(Pump([&] {
        NetworkView *here = b.session->FindView(botId), *there = master.session->FindView(botId);
        return here && here->IsMine() && there && there->Controller() == player;
    }));
    EXPECT_FALSE(master.session->FindView(botId)->IsMine());
    HoldBots(false);
    // Driven by b now: it moves on b, and its copy on the master follows.
    const engine::Vec3 start = b.Copy(botId)->Position();
    ASSERT_TRUE(PlayFor(2.0));
    ASSERT_NE(b.Copy(botId), nullptr) << "the bot is gone";
    EXPECT_GT(Distance(b.Copy(botId)->Position(), start), 0.5f);
    // The copy is shown a little in the past, so a moving bot's copy trails it by its speed times
    // that delay; once the bot is held, the copy comes to rest on it.
    HoldBots(true);
    ASSERT_TRUE(PlayFor(1.0));
    ASSERT_NE(b.Copy(botId), nullptr) << "the bot is gone";
    ASSERT_NE(master.Copy(botId), nullptr);
    EXPECT_LT(Distance(master.Copy(botId)->Position(), b.Copy(botId)->Position()), 0.5f);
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

TEST_F(ClientsTogether, WhenTheMastersGameEndsTheBotsMoveOnUnderTheNewMasterAndTheMatchStillEnds) {
    ASSERT_NO_FATAL_FAILURE(MeetInArena(3));
    for (auto& x : clients)
        ASSERT_NE(x->OwnView(), nullptr) << x->nick;
    const netservice::ViewId gone = clients[0]->OwnView()->ViewID();
    clients[0].reset(); // the master's game shuts down mid-match
    Client &b = *clients[1], &c = *clients[2];
    ASSERT_TRUE(Pump([&] { return b.session->IsMasterClient() && c.session->FindView(gone) == nullptr; }));
    std::vector<netservice::ViewId> bots;
    std::vector<engine::Vec3> held;
    for (NetworkView* v : b.Bots()) {
        EXPECT_TRUE(v->IsMine());
        bots.push_back(v->ViewID());
        held.push_back(v->Object().Position());
    }
    ASSERT_EQ(bots.size(), 2u);
    HoldBots(false);
    ASSERT_TRUE(PlayFor(2.0));
    for (size_t i = 0; i < bots.size(); ++i) {
        ASSERT_NE(b.Copy(bots[i]), nullptr) << "bot " << i << " is gone";
        EXPECT_GT(Distance(b.Copy(bots[i])->Position(), held[i]), 0.5f) << "bot " << i << " driven by b";
    }
    // The new master owns the bots now, and still shows no name over its own fighter.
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

    // The others drown: b's fighter is the last one standing, on both games.
    ASSERT_NE(c.OwnView(), nullptr);
    ASSERT_NE(b.Own(), nullptr);
    std::vector<netservice::ViewId> doomed = bots;
    doomed.push_back(c.OwnView()->ViewID());
    for (auto id : doomed)
        Drown(id);
    ASSERT_TRUE(Pump([&] { return b.Referee()->winnerDetected && c.Referee()->winnerDetected; }));
    EXPECT_TRUE(b.Own()->GetComponent<game::Player>()->isWinner);
    EXPECT_EQ(b.session->RoomProperty("finished"), "true");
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
    // Each of the last two falls on its own game before it hears of the other's fall: neither
    // owner saw its fighter outlast the other, so nobody claims, and nobody is crowned anywhere.
    Drown(a.OwnView()->ViewID());
    Drown(b.OwnView()->ViewID());
    bool crowned = false;
    const auto onMenu = [](Client& x) {
        const engine::Scene* s = x.engine.Scenes().ActiveScene();
        return s && s->Name() == game::Game::MAIN_SCENE;
    };
    ASSERT_TRUE(Pump([&] {
        for (auto& x : clients)
            if (game::SceneController* referee = x->Referee(); referee && referee->winnerDetected)
                crowned = true;
        return All(onMenu);
    }));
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
    EXPECT_TRUE(newcomer.session->IsMasterClient());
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

/// The lines of a game's room notices.
std::vector<std::string> Notices(Client& c) {
    const auto* notices = c.engine.FindObjectOfType<game::RoomNotices>();
    return notices ? notices->Lines() : std::vector<std::string>{};
}

bool Says(Client& c, const std::string& line) {
    const std::vector<std::string> lines = Notices(c);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(ClientsTogether, EveryScoreboardMarksItsOwnFighterAndShowsTheKillsItsControllerCounted) {
    ASSERT_NO_FATAL_FAILURE(MeetInArena(3));
    Client &a = *clients[0], &b = *clients[1], &c = *clients[2];
    ASSERT_TRUE(a.OwnView() && c.OwnView());
    const netservice::ViewId cid = c.OwnView()->ViewID();
    // Only A's game saw A's fighter touch C's before C fell: the kill is A's there and nowhere
    // else, until A's stream tells the others.
    {
        engine::EngineScope scope(a.engine);
        a.Copy(cid)->GetComponent<game::Bump>()->HandleBump(*a.Own());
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

// The master plays over a WebSocket (as the browser build does), the other two on ENet: every
// game names the same master, exactly one game drives each bot, every game shows each fighter where
// its owner has it, and all three crown the same winner.
TEST_F(ClientsTogether, WithAWebSocketMasterEveryGameAgreesOnTheMasterTheBotsTheFightersAndTheWinner) {
    ASSERT_NO_FATAL_FAILURE(MeetInArena(3, true));
    Client& a = *clients[0];
    for (auto& c : clients) {
        SCOPED_TRACE(c->nick);
        EXPECT_EQ(c->session->MasterClient(), a.session->LocalPlayer());
        EXPECT_EQ(c->session->IsMasterClient(), c.get() == &a);
        EXPECT_EQ(c->Bots().size(), 2u);
    }
    ASSERT_TRUE(PlayFor(1.0));
    for (NetworkView* bot : a.Bots()) {
        int drivers = 0;
        for (auto& c : clients)
            if (NetworkView* v = c->session->FindView(bot->ViewID()); v && v->IsMine())
                ++drivers;
        EXPECT_EQ(drivers, 1) << "bot view " << bot->ViewID();
    }
    for (auto& owner : clients)
        for (auto& viewer : clients) {
            SCOPED_TRACE(viewer->nick + " sees " + owner->nick);
            engine::SceneObject* copy = viewer->Copy(owner->OwnView()->ViewID());
            ASSERT_NE(copy, nullptr);
            EXPECT_LT(Distance(copy->Position(), owner->Own()->Position()), 0.5f);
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
