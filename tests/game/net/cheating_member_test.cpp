// A cheating member in the room of two honest games: a bare client of the relay's protocol joins
// the room of two whole games (in one process, through a real relay on loopback) and sends what a
// cheater sends, one cheat per case. In every case the honest games go on, then finish with one
// winner they agree on, who is neither the cheater nor a bot it tried to take, and each pays the
// victory reward only for its own fighter's victory, once.
#include "room_games.h"

#include "game/match/match_tuning.h"
#include "game/match/stats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace roomgames;
using game::net::Dropped;
using netservice::RpcTarget;
using netservice::Values;

enum class Cheat {
    EarlyVictory,       ///< "Victory" on its own fighter a second into the match
    ManyVictories,      ///< fifty "Victory" calls
    FinishedBeforeLoad, ///< the room property "finished" before the level loads
    OversizePushes,     ///< pushes claiming a size nobody has here, and pushes no size gives
    GrabBotAndJump,     ///< asks for a bot it only stands beside, then streams itself far away
    TakesAName,         ///< announces an honest player's nickname as its own
    FormatCharacters,   ///< a nickname with a right-to-left override and a fake result field
};

struct CheatCase {
    const char* name;
    Cheat cheat;
    int winner; ///< which honest game's fighter is left standing in the end
};

class CheatingMember : public RoomGames, public ::testing::WithParamInterface<CheatCase> {
protected:
    nettest::TestClient cheater;
    netservice::ViewId cheaterView = netservice::kNoView;
    netservice::Vec3 cheaterAt{};

    /// The two honest games meet in a room; the cheater joins it while they search (and, for its
    /// cheat, marks the match finished before the level loads); all reach the arena. The
    /// cheater's fighter then stands beside the first game's.
    void MeetWithCheater() {
        ASSERT_TRUE(Add("Hon1", 0).booted);
        ASSERT_TRUE(Add("Hon2", 1).booted);
        clients[0]->GoOnline();
        ASSERT_TRUE(Pump([&] { return clients[0]->session->InRoom(); }));
        const engine::Scene* searching = clients[0]->engine.Scenes().ActiveScene();
        ASSERT_NE(searching, nullptr);
        const std::string version = "1." + std::to_string(searching->BuildIndex());
        clients[1]->GoOnline();
        ASSERT_TRUE(Pump([&] { return All([](Client& c) { return c.session->PlayerCount() == 2; }); }));
        ASSERT_TRUE(relay.Connect(cheater, version));
        ASSERT_TRUE(cheater->JoinRandomRoom());
        ASSERT_TRUE(Pump([&] { return cheater.rec.joined == 1; }));
        ASSERT_EQ(cheater->RoomName(), clients[0]->session->RoomName());
        if (GetParam().cheat == Cheat::FinishedBeforeLoad) {
            ASSERT_FALSE(clients[0]->InArena());
            cheater->SetRoomProperty("finished", "true");
        }
        ASSERT_TRUE(Pump([&] { return All([](Client& c) { return c.InArena(); }); }, 20000));
        paced = true;
        HoldBots(true);
        ASSERT_TRUE(PlayFor(1.0));
        HoldBots(true);

        const engine::Vec3 beside = clients[0]->Own()->Position() + engine::Vec3(1.5f, 0.0f, 0.0f);
        cheaterAt = {beside.x, 0.0f, beside.z};
        cheaterView = cheater->Instantiate("Player", cheaterAt, {});
        cheater->ObserveView(cheaterView, [this](netservice::StreamWriter& w) {
            w << cheaterAt << netservice::Quat{} << std::string("p") << std::int32_t{0};
        });
        ASSERT_TRUE(Pump([&] { return All([&](Client& c) { return c.Copy(cheaterView) != nullptr; }); }));
        ASSERT_TRUE(PlayFor(0.5));
    }

    /// The roster entry of view `id` on game `c`.
    const game::RosterEntry* Entry(Client& c, netservice::ViewId id) {
        engine::SceneObject* o = c.Copy(id);
        const game::Match* match = game::Match::Of(c.engine);
        return o && match ? match->Fighters().Find(*o) : nullptr;
    }
    int Coins(Client& c) {
        engine::EngineScope scope(c.engine);
        return game::Inventory::Instance->Coins();
    }
    /// Nobody has won on either honest game, and the cheater's fighter wears no crown.
    void ExpectUndecided() {
        for (auto& c : clients) {
            SCOPED_TRACE(c->nick);
            EXPECT_FALSE(c->Referee()->winnerDetected);
            EXPECT_FALSE(c->Referee()->MatchFinished());
            if (engine::SceneObject* copy = c->Copy(cheaterView)) {
                EXPECT_FALSE(copy->GetComponent<game::Character>()->isWinner);
            }
            EXPECT_EQ(c->Referee()->rewardsPaid, 0);
        }
    }

    void Cheat() {
        Client &a = *clients[0], &b = *clients[1];
        switch (GetParam().cheat) {
        case Cheat::EarlyVictory:
            cheater->Rpc(cheaterView, "Victory", RpcTarget::Others, true, {});
            ASSERT_TRUE(PlayFor(game::match_tuning::kClaimGrace + 0.5));
            ExpectUndecided();
            break;
        case Cheat::ManyVictories:
            for (int i = 0; i < 50; ++i)
                cheater->Rpc(cheaterView, "Victory", RpcTarget::Others, true, {});
            ASSERT_TRUE(PlayFor(game::match_tuning::kClaimGrace + 0.5));
            ExpectUndecided();
            break;
        case Cheat::FinishedBeforeLoad:
            for (auto& c : clients) {
                SCOPED_TRACE(c->nick);
                EXPECT_FALSE(c->Referee()->JoinedTooLate());
                EXPECT_FALSE(c->Referee()->tooLateScreen && c->Referee()->tooLateScreen->ActiveSelf());
                EXPECT_TRUE(c->session->InRoom());
            }
            break;
        case Cheat::OversizePushes: {
            const netservice::ViewId target = a.OwnView()->ViewID();
            const engine::Vec3 start = a.Own()->Position();
            std::vector<std::uint64_t> drops;
            std::vector<int> pushes;
            for (auto& c : clients) {
                drops.push_back(c->session->Drops().Of(Dropped::BadValue));
                pushes.push_back(c->Copy(target)->GetComponent<game::Bump>()->pushesStarted);
            }
            // A size-128 fighter's boosted hit, which the old bound let through, ten times; and
            // the cheater's real size with a push four times what that size gives.
            for (int i = 0; i < 10; ++i)
                cheater->Rpc(target, "TakeDamage", RpcTarget::All, false,
                             {netservice::Vec3{30000.0f, 0.0f, 0.0f}, 128.0f});
            cheater->Rpc(target, "TakeDamage", RpcTarget::All, false,
                         {netservice::Vec3{2160.0f, 0.0f, 0.0f}, 2.0f});
            ASSERT_TRUE(Pump([&] {
                for (size_t i = 0; i < clients.size(); ++i)
                    if (clients[i]->session->Drops().Of(Dropped::BadValue) < drops[i] + 11)
                        return false;
                return true;
            }));
            ASSERT_TRUE(PlayFor(1.0));
            for (size_t i = 0; i < clients.size(); ++i)
                EXPECT_EQ(clients[i]->Copy(target)->GetComponent<game::Bump>()->pushesStarted, pushes[i])
                    << clients[i]->nick;
            EXPECT_LT(Distance(a.Own()->Position(), start), 0.5f);
            break;
        }
        case Cheat::GrabBotAndJump: {
            NetworkView* bot = a.Bots().at(0);
            const netservice::ViewId botId = bot->ViewID();
            const engine::Vec3 beside = bot->Object().Position() + engine::Vec3(2.0f, 0.0f, 0.0f);
            cheaterAt = {beside.x, 0.0f, beside.z};
            ASSERT_TRUE(PlayFor(1.0));
            cheater->RequestOwnership(botId);
            ASSERT_TRUE(PlayFor(game::match_tuning::kHandOverWindow + 0.5));
            EXPECT_TRUE(a.session->FindView(botId)->IsMine()) << "the master keeps the bot";
            EXPECT_TRUE(cheater.rec.transfers.empty());
            // Its own fighter jumps across the sea: the jump is dropped, its copies stay.
            const std::uint64_t before = b.session->Drops().Of(Dropped::BadStream);
            cheaterAt = {999.0f, 0.0f, 999.0f};
            ASSERT_TRUE(PlayFor(1.0));
            EXPECT_GT(b.session->Drops().Of(Dropped::BadStream), before);
            for (auto& c : clients)
                EXPECT_LT(Distance(c->Copy(cheaterView)->Position(), beside), 1.0f) << c->nick;
            break;
        }
        case Cheat::TakesAName:
            cheater->Rpc(cheaterView, "OnNickChange", RpcTarget::Others, true,
                         {std::string("Hon1"), std::int32_t{cheaterView}});
            ASSERT_TRUE(Pump(
                [&] { return All([&](Client& c) { return Entry(c, cheaterView)->nickname == "Hon1 2"; }); }));
            for (auto& c : clients) {
                SCOPED_TRACE(c->nick);
                EXPECT_EQ(Entry(*c, a.OwnView()->ViewID())->nickname, "Hon1");
                EXPECT_EQ(Entry(*c, b.OwnView()->ViewID())->nickname, "Hon2");
            }
            break;
        case Cheat::FormatCharacters:
            cheater->Rpc(cheaterView, "OnNickChange", RpcTarget::Others, true,
                         {std::string("\xE2\x80\xAEx mine=1\xE2\x80\x8B y"), std::int32_t{cheaterView}});
            ASSERT_TRUE(Pump([&] {
                return All([&](Client& c) { return Entry(c, cheaterView)->nickname == "x mine=1 y"; });
            }));
            break;
        }
    }

    /// The cheater leaves; the bots and every honest fighter but the winner's drown. Both games
    /// then crown the winner, the winner's game pays its reward once and the other pays none.
    void FinishAndAgree() {
        Client& winner = *clients[static_cast<size_t>(GetParam().winner)];
        Client& loser = *clients[static_cast<size_t>(1 - GetParam().winner)];
        const int winnerCoins = Coins(winner), loserCoins = Coins(loser);
        ASSERT_TRUE(cheater->LeaveRoom());
        ASSERT_TRUE(Pump([&] { return All([&](Client& c) { return c.Copy(cheaterView) == nullptr; }); }));
        std::vector<netservice::ViewId> doomed = {loser.OwnView()->ViewID()};
        for (NetworkView* v : clients[0]->Bots())
            doomed.push_back(v->ViewID());
        for (auto id : doomed)
            Drown(id);
        ASSERT_TRUE(Pump([&] { return All([](Client& c) { return c.Referee()->winnerDetected; }); }));
        const netservice::ViewId won = winner.OwnView()->ViewID();
        for (auto& c : clients) {
            SCOPED_TRACE(c->nick + " sees the end");
            for (const game::RosterEntry& e : c->Referee()->AllWarriors()) {
                const bool crowned = e.fighter && e.fighter->GetComponent<game::Character>()->isWinner;
                EXPECT_EQ(crowned, e.fighter.Get() == c->Copy(won)) << e.nickname;
            }
            EXPECT_EQ(Entry(*c, won)->nickname, winner.nick);
            EXPECT_EQ(c->Referee()->rewardsPaid, c.get() == &winner ? 1 : 0);
        }
        EXPECT_EQ(Coins(winner), winnerCoins + 10);
        EXPECT_EQ(Coins(loser), loserCoins);
    }
};

TEST_P(CheatingMember, TheHonestGamesPlayOnAndAgreeOnAnHonestWinner) {
    ASSERT_NO_FATAL_FAILURE(MeetWithCheater());
    ASSERT_NO_FATAL_FAILURE(Cheat());
    ASSERT_NO_FATAL_FAILURE(FinishAndAgree());
}

const CheatCase kCheats[] = {
    {"EarlyVictory", Cheat::EarlyVictory, 0},
    {"ManyVictories", Cheat::ManyVictories, 1},
    {"FinishedBeforeLoad", Cheat::FinishedBeforeLoad, 0},
    {"OversizePushes", Cheat::OversizePushes, 1},
    {"GrabBotAndJump", Cheat::GrabBotAndJump, 0},
    {"TakesAName", Cheat::TakesAName, 0},
    {"FormatCharacters", Cheat::FormatCharacters, 1},
};

INSTANTIATE_TEST_SUITE_P(Cheats, CheatingMember, ::testing::ValuesIn(kCheats),
                         [](const ::testing::TestParamInfo<CheatCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
