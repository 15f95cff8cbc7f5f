// Faults in a hosted room: what a lost or late connection does to the result. A game frozen for
// ten seconds is never crowned or paid; when the winner's game drops out (or freezes past the
// relay's time-out) the others keep the host's winner; a late joiner names the host's winner and
// is not paid, even after the winner's game has left; and the games of a cluster node that is
// killed mid-match crown nobody.
#include "room_games.h"

#include "game/ui/match_summary.h"
#include "processes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace {

using namespace roomgames;

class HostedFaults : public RoomGames {
protected:
    /// The host drowns every fighter but that of `winner`'s game; every live game then hears of
    /// the winner.
    void LeaveStanding(Client& winner) {
        std::vector<netservice::ViewId> doomed;
        for (NetworkView* v : winner.Bots())
            doomed.push_back(v->ViewID());
        for (auto& c : clients)
            if (c && c.get() != &winner && c->OwnView() && HostCopy(winner, c->OwnView()->ViewID()))
                doomed.push_back(c->OwnView()->ViewID());
        for (auto id : doomed)
            Drown(id);
    }
    /// The game crowns its own fighter or has paid a victory (tests sample it frame by frame).
    bool EverOwnVictory(Client& c) {
        game::SceneController* referee = c.Referee();
        engine::SceneObject* own = c.Own();
        return (referee && referee->rewardsPaid > 0) || (own && own->GetComponent<game::Character>() &&
                                                         own->GetComponent<game::Character>()->isWinner);
    }
    /// The winner's row of the game's scoreboard, or "" when it shows none.
    static std::string BoardWinner(Client& c) {
        const auto* summary = c.engine.FindObjectOfType<game::MatchSummary>();
        if (!summary)
            return "";
        for (const game::FighterEntry& row : summary->Ranked())
            if (row.winner)
                return row.nickname;
        return "";
    }
};

TEST_F(HostedFaults, AGameFrozenForTenSecondsIsNeverCrownedNorPaidAndSaysItLostTheConnection) {
    ASSERT_NO_FATAL_FAILURE(MeetInArena(2));
    Client &a = *clients[0], &b = *clients[1];
    const int coins = Coins(a), xp = XP(a);
    a.frozen = true; // its frames stop: no steering, no acks, no goodbye
    bool crowned = false;
    // Meanwhile the relay drops it, the host takes its fighter out and crowns the last one.
    ASSERT_TRUE(Pump([&] { return HostCopy(b, a.OwnView()->ViewID()) == nullptr; }, 5000));
    LeaveStanding(b);
    ASSERT_TRUE(Pump([&] { return b.Referee()->winnerDetected; }, 5000));
    EXPECT_TRUE(b.Own()->GetComponent<game::Player>()->isWinner);
    EXPECT_EQ(b.Referee()->rewardsPaid, 1);
    Pump([] { return false; }, 10000 - 1000);
    a.frozen = false;
    bool lost = false;
    ASSERT_TRUE(Pump(
        [&] {
            crowned = crowned || EverOwnVictory(a);
            lost = lost || Says(a, game::SceneController::kConnectionLostText);
            return OnMenu(a);
        },
        8000));
    EXPECT_FALSE(crowned);
    EXPECT_TRUE(lost) << "the arena said why it went";
    EXPECT_EQ(Coins(a), coins);
    EXPECT_EQ(XP(a), xp);
}

enum class Drop { Disconnects, Freezes };

class WinnersGameDrops : public HostedFaults, public ::testing::WithParamInterface<Drop> {};

TEST_P(WinnersGameDrops, TheOtherGamesKeepTheHostsWinnerOnTheirEndScreens) {
    ASSERT_NO_FATAL_FAILURE(MeetInArena(3));
    Client &a = *clients[0], &b = *clients[1], &c = *clients[2];
    const std::string winnerNick = a.nick;
    LeaveStanding(a);
    ASSERT_TRUE(Pump([&] { return All([](Client& x) { return x.Referee()->winnerDetected; }); }));
    for (Client* x : {&b, &c})
        EXPECT_EQ(BoardWinner(*x), winnerNick) << x->nick;
    // The winner's game goes: shut down, or frozen until the relay times it out.
    if (GetParam() == Drop::Disconnects)
        clients[0].reset();
    else
        a.frozen = true;
    bool menuEarly = false, otherCrowned = false;
    Pump([] { return false; }, 2000); // paced: the wall clock times the relay out
    for (Client* x : {&b, &c}) {
        SCOPED_TRACE(x->nick);
        menuEarly = menuEarly || OnMenu(*x);
        otherCrowned = otherCrowned || EverOwnVictory(*x);
        EXPECT_TRUE(x->Referee()->winnerDetected);
        EXPECT_EQ(BoardWinner(*x), winnerNick) << "the host's winner stays on the board";
        EXPECT_TRUE(x->Referee()->gameoverScreen && x->Referee()->gameoverScreen->ActiveSelf());
        EXPECT_TRUE(x->session->InRoom()) << "the countdown runs from the naming";
    }
    EXPECT_FALSE(menuEarly);
    ASSERT_TRUE(Pump(
        [&] {
            otherCrowned = otherCrowned || EverOwnVictory(b) || EverOwnVictory(c);
            return OnMenu(b) && OnMenu(c);
        },
        6000));
    EXPECT_FALSE(otherCrowned);
}

INSTANTIATE_TEST_SUITE_P(Drops, WinnersGameDrops, ::testing::Values(Drop::Disconnects, Drop::Freezes),
                         [](const ::testing::TestParamInfo<Drop>& info) {
                             return info.param == Drop::Disconnects ? "Disconnects" : "Freezes";
                         });

TEST_F(HostedFaults, ALateJoinerNamesTheHostsWinnerAndIsNotPaidEvenAfterTheWinnerLeft) {
    ASSERT_NO_FATAL_FAILURE(MeetInArena(2));
    Client& a = *clients[0];
    Client& late = Add("Cyd", 2);
    ASSERT_TRUE(late.booted);
    paced = false;
    late.GoOnline();
    ASSERT_TRUE(Pump([&] { return late.InArena(); }, 20000));
    paced = true;
    HoldBots(true);
    ASSERT_TRUE(PlayFor(0.5));
    const int coins = Coins(late);
    const netservice::ViewId won = a.OwnView()->ViewID();
    LeaveStanding(a);
    ASSERT_TRUE(Pump([&] { return All([](Client& x) { return x.Referee()->winnerDetected; }); }));
    ASSERT_NE(late.Copy(won), nullptr);
    EXPECT_TRUE(late.Copy(won)->GetComponent<game::Character>()->isWinner);
    EXPECT_EQ(BoardWinner(late), a.nick);
    // The winner's game leaves the room: nothing changes for the late joiner.
    a.session->LeaveRoom();
    bool crowned = false;
    ASSERT_TRUE(Pump(
        [&] {
            crowned = crowned || EverOwnVictory(late);
            return OnMenu(late);
        },
        8000));
    EXPECT_FALSE(crowned);
    EXPECT_EQ(Coins(late), coins);
}

// Two games matched into a room on a relay node of a cluster (a relay executable, which hosts its
// rooms' matches itself); the node is killed mid-match. Both games say the connection is lost
// and go back to the menu, crowning nobody and paying nothing.
TEST(HostedClusterNode, AKilledNodeCrownsNobody) {
    nettest::RedisServer redis;
    ASSERT_TRUE(redis.Running()) << "redis-server did not start";
    const std::uint16_t port = nettest::FreePort(SOCK_DGRAM);
    nettest::ChildProcess node(SPLASH_RELAY_EXE,
                               {"--port", std::to_string(port), "--cluster", redis.Url(), "--advertise",
                                "127.0.0.1:" + std::to_string(port), "--cluster-ttl-ms", "1000",
                                "--heartbeat-ms", "200", "--host-threads", "1"},
                               {"SPLASHBRAWL_CLUSTER_SECRET=hosted-faults-cluster-secret"});
    ASSERT_NE(node.LineWith("listening on"), "");
    std::vector<std::unique_ptr<Client>> games;
    for (int i = 0; i < 2; ++i) {
        games.push_back(std::make_unique<Client>(port, 40 + i, i == 0 ? "Ann" : "Bob", i));
        ASSERT_TRUE(games.back()->booted);
    }
    using Clock = std::chrono::steady_clock;
    const auto frames = [&](const std::function<bool()>& done, int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        auto next = Clock::now();
        while (Clock::now() < end) {
            for (auto& g : games)
                g->runner->Frame();
            if (done())
                return true;
            next += std::chrono::milliseconds(20);
            std::this_thread::sleep_until(next);
        }
        return done();
    };
    games[0]->GoOnline();
    ASSERT_TRUE(frames([&] { return games[0]->session->InRoom(); }, 10000));
    games[1]->GoOnline();
    ASSERT_TRUE(frames([&] { return games[0]->InArena() && games[1]->InArena(); }, 20000));
    ASSERT_EQ(games[0]->session->RoomName(), games[1]->session->RoomName());
    frames([] { return false; }, 500); // the match is under way
    std::vector<int> coins;
    for (auto& g : games)
        coins.push_back(Coins(*g));
    node.Signal(SIGKILL);
    bool crowned = false;
    std::vector<bool> lost(games.size(), false);
    ASSERT_TRUE(frames(
        [&] {
            bool all = true;
            for (size_t i = 0; i < games.size(); ++i) {
                Client& g = *games[i];
                if (game::SceneController* referee = g.Referee()) {
                    crowned = crowned || referee->rewardsPaid > 0;
                    for (const game::RosterEntry& e : referee->AllWarriors())
                        crowned =
                            crowned || (e.fighter && e.fighter->GetComponent<game::Character>()->isWinner);
                }
                lost[i] = lost[i] || Says(g, game::SceneController::kConnectionLostText);
                all = all && OnMenu(g);
            }
            return all;
        },
        10000));
    EXPECT_FALSE(crowned);
    for (size_t i = 0; i < games.size(); ++i) {
        EXPECT_TRUE(lost[i]) << games[i]->nick;
        EXPECT_EQ(Coins(*games[i]), coins[i]) << games[i]->nick;
    }
}

} // namespace
