// A cheating member in a hosted room of two honest games: a bare peer speaking the relay's wire
// protocol by hand joins the room of two whole games (in one process, through a real relay on
// loopback whose host runs the match) and sends what a cheater sends, one cheat per case: the
// relay refuses what only the host may send, the host ignores steering that is malformed, too
// frequent or for another's fighter. In every case the honest games and the host then name the
// same winner, the fighter the host's simulation left standing, and only that fighter's game is
// paid, once.
#include "room_games.h"

#include "game/match/stats.h"
#include "game/net/hosted_steering.h"
#include "game/net/match_state.h"
#include "netservice/wire/protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace roomgames;
using netservice::RpcTarget;
using netservice::ServerStats;
using netservice::Values;
namespace msg = netservice::msg;

enum class Cheat {
    EarlyVictory,          ///< "Victory" on its own fighter and on an honest one, a second into the match
    Finished,              ///< the room property "finished" while the match runs
    FinishedBeforeSecond,  ///< "finished" before the second honest game joins
    Pushes,                ///< "TakeDamage" calls on an honest fighter, hard enough to throw it off
    StreamOwnFighter,      ///< a state stream of its own fighter's view, far across the sea
    StreamOthersFighter,   ///< a state stream of an honest fighter's view, under the water
    InstantiatePlayer,     ///< a "Player" of its own
    RequestOwnership,      ///< asks for a bot and an honest fighter
    DestroyOthers,         ///< destroys an honest fighter, a bot and the match's state
    SteeringAt1kHz,        ///< steering twenty times a frame for a second
    SteeringOddBytes,      ///< steering with an odd count of bytes
    SteeringMinus128,      ///< steering bytes of -128, which no axis gives
    SteeringTooManyTicks,  ///< steering of more ticks than a message may carry
    SteeringOthersFighter, ///< steering on an honest fighter's view
};

struct CheatCase {
    const char* name;
    Cheat cheat;
    int winner; ///< which honest game's fighter the host leaves standing in the end
};

class CheatingMember : public RoomGames, public ::testing::WithParamInterface<CheatCase> {
protected:
    nettest::RawPeer cheater;
    netservice::PlayerId cheaterPlayer = netservice::kNoPlayer;
    netservice::ViewId cheaterView = netservice::kNoView;
    std::uint32_t cheaterTick = 0;

    Client& A() { return *clients[0]; }
    Client& B() { return *clients[1]; }
    std::uint64_t Refused(ServerStats::Reject why) { return relay.server.Stats().rejected[why]; }

    /// The cheater joins the room the first game made.
    void CheaterJoins() {
        ASSERT_TRUE(relay.ConnectRaw(cheater, OnlineVersion()));
        cheater.Send(msg::JoinRandom{});
        ASSERT_TRUE(Pump([&] { return cheater.Last<msg::Joined>() != nullptr; }));
        const msg::Joined* joined = cheater.Last<msg::Joined>();
        ASSERT_EQ(joined->roomName, A().session->RoomName());
        EXPECT_TRUE(joined->hosted);
        cheaterPlayer = joined->localPlayer;
    }

    /// The two honest games meet in a room; the cheater joins it while they search (or, for its
    /// cheat, marks the match finished before the second game comes); all reach the arena, where
    /// the host made a fighter for each of the three.
    void MeetWithCheater() {
        ASSERT_TRUE(Add("Hon1", 0).booted);
        ASSERT_TRUE(Add("Hon2", 1).booted);
        A().GoOnline();
        ASSERT_TRUE(Pump([&] { return A().session->InRoom(); }));
        if (GetParam().cheat == Cheat::FinishedBeforeSecond) {
            ASSERT_NO_FATAL_FAILURE(CheaterJoins());
            const auto before = Refused(ServerStats::HostOnly);
            cheater.Send(msg::SetProperty{"finished", "true"});
            ASSERT_TRUE(Pump([&] { return Refused(ServerStats::HostOnly) > before; }));
            B().GoOnline();
        } else {
            B().GoOnline();
            ASSERT_TRUE(Pump([&] { return All([](Client& c) { return c.session->PlayerCount() == 2; }); }));
            ASSERT_NO_FATAL_FAILURE(CheaterJoins());
        }
        ASSERT_TRUE(Pump([&] { return All([](Client& c) { return c.InArena(); }); }, 20000));
        paced = true;
        HoldBots(true);
        ASSERT_TRUE(PlayFor(1.0));
        HoldBots(true);
        cheaterView = HostFighterView(A(), cheaterPlayer);
        ASSERT_NE(cheaterView, netservice::kNoView);
        ASSERT_TRUE(Pump([&] { return All([&](Client& c) { return c.Copy(cheaterView) != nullptr; }); }));
    }

    /// Nobody has won on either honest game or the host, and nobody was paid.
    void ExpectUndecided() {
        EXPECT_FALSE(HostReferee(A())->winnerDetected) << "the host";
        for (auto& c : clients) {
            SCOPED_TRACE(c->nick);
            EXPECT_FALSE(c->Referee()->winnerDetected);
            EXPECT_FALSE(c->Referee()->MatchFinished());
            EXPECT_FALSE(c->Referee()->JoinedTooLate());
            EXPECT_FALSE(c->Referee()->tooLateScreen && c->Referee()->tooLateScreen->ActiveSelf());
            EXPECT_TRUE(c->session->InRoom());
            EXPECT_EQ(c->Referee()->rewardsPaid, 0);
        }
    }
    /// Every honest game shows the fighter of `view` within 0.3 m of where the host has it.
    void ExpectWhereTheHostHasIt(netservice::ViewId view) {
        engine::SceneObject* truth = HostCopy(A(), view);
        ASSERT_NE(truth, nullptr);
        EXPECT_GT(truth->Position().y, -1.0f) << "still on the island";
        for (auto& c : clients) {
            ASSERT_NE(c->Copy(view), nullptr) << c->nick;
            EXPECT_LT(Distance(c->Copy(view)->Position(), truth->Position()), 0.3f) << c->nick;
        }
    }
    game::HostedSteering* HostSteeringOf(netservice::ViewId view) {
        engine::SceneObject* f = HostCopy(A(), view);
        return f ? f->GetComponent<game::HostedSteering>() : nullptr;
    }
    /// One steering message for the cheater's fighter (or `view`), as bytes on the wire.
    void Steer(std::vector<std::uint8_t> inputs, netservice::ViewId view = netservice::kNoView,
               std::uint32_t ticks = 0) {
        cheaterTick += ticks ? ticks : static_cast<std::uint32_t>(inputs.size() / 2);
        steerBytes.push_back(std::move(inputs));
        cheater.Send(msg::Steer{view == netservice::kNoView ? cheaterView : view, cheaterTick,
                                steerBytes.back(), false},
                     netservice::kChannelStream, false);
    }
    std::vector<std::vector<std::uint8_t>> steerBytes; // what the sent spans point into
    static std::vector<std::uint8_t> Ticks(int n, std::int8_t x, std::int8_t z) {
        std::vector<std::uint8_t> out;
        for (int i = 0; i < n; ++i)
            out.push_back(static_cast<std::uint8_t>(x)), out.push_back(static_cast<std::uint8_t>(z));
        return out;
    }
    /// Sends `msg` a few times and waits until the relay refused each for `why`.
    template <class M> void ExpectRefused(const M& m, ServerStats::Reject why, int times = 1) {
        const auto before = Refused(why);
        for (int i = 0; i < times; ++i)
            cheater.Send(m);
        EXPECT_TRUE(Pump([&] { return Refused(why) >= before + static_cast<std::uint64_t>(times); }, 3000))
            << "refused " << Refused(why) - before << " of " << times;
    }

    void Play() {
        Client& a = A();
        const netservice::ViewId honest = a.OwnView()->ViewID();
        const netservice::ViewId bot = a.Bots().at(0)->ViewID();
        switch (GetParam().cheat) {
        case Cheat::EarlyVictory:
            ExpectRefused(msg::Rpc{cheaterView, "Victory", RpcTarget::Others, true, {}},
                          ServerStats::HostOnly, 3);
            ExpectRefused(msg::Rpc{honest, "Victory", RpcTarget::All, true, {}}, ServerStats::HostOnly);
            ASSERT_TRUE(PlayFor(1.0));
            ExpectUndecided();
            for (auto& c : clients)
                EXPECT_FALSE(c->Copy(cheaterView)->GetComponent<game::Character>()->isWinner) << c->nick;
            break;
        case Cheat::Finished:
            ExpectRefused(msg::SetProperty{"finished", "true"}, ServerStats::HostOnly);
            ExpectRefused(msg::SetRoomOpen{false}, ServerStats::HostOnly);
            ASSERT_TRUE(PlayFor(1.0));
            for (auto& c : clients)
                EXPECT_EQ(c->session->RoomProperty("finished"), std::nullopt) << c->nick;
            ExpectUndecided();
            break;
        case Cheat::FinishedBeforeSecond:
            for (auto& c : clients)
                EXPECT_EQ(c->session->RoomProperty("finished"), std::nullopt) << c->nick;
            ExpectUndecided();
            break;
        case Cheat::Pushes: {
            const engine::Vec3 start = HostCopy(a, honest)->Position();
            const int onHost = HostCopy(a, honest)->GetComponent<game::Bump>()->pushesStarted;
            const int here = a.Own()->GetComponent<game::Bump>()->pushesStarted;
            ExpectRefused(msg::Rpc{honest,
                                   "TakeDamage",
                                   RpcTarget::All,
                                   false,
                                   {netservice::Vec3{30000.0f, 0.0f, 0.0f}, 128.0f}},
                          ServerStats::HostOnly, 10);
            ASSERT_TRUE(PlayFor(1.0));
            EXPECT_EQ(HostCopy(a, honest)->GetComponent<game::Bump>()->pushesStarted, onHost);
            EXPECT_EQ(a.Own()->GetComponent<game::Bump>()->pushesStarted, here);
            EXPECT_LT(Distance(HostCopy(a, honest)->Position(), start), 0.3f);
            ExpectWhereTheHostHasIt(honest);
            break;
        }
        case Cheat::StreamOwnFighter:
        case Cheat::StreamOthersFighter: {
            const netservice::ViewId view =
                GetParam().cheat == Cheat::StreamOwnFighter ? cheaterView : honest;
            // A sample as a fighter's owner would stream it: far across the sea, or under it.
            static const std::vector<std::uint8_t> payload = [] {
                netservice::StreamWriter w;
                w << netservice::Vec3{999.0f, -50.0f, 999.0f} << netservice::Quat{} << std::string("p")
                  << std::int32_t{0};
                return std::vector<std::uint8_t>(w.Bytes().begin(), w.Bytes().end());
            }();
            const auto before = Refused(ServerStats::HostOnly) + Refused(ServerStats::NotOwner);
            for (int i = 0; i < 15; ++i) {
                cheater.Send(msg::Stream{view, a.session->Time(), payload}, netservice::kChannelStream,
                             false);
                ASSERT_TRUE(PlayFor(0.06));
            }
            EXPECT_GT(Refused(ServerStats::HostOnly) + Refused(ServerStats::NotOwner), before);
            ExpectWhereTheHostHasIt(view);
            ExpectUndecided();
            break;
        }
        case Cheat::InstantiatePlayer: {
            const size_t warriors = a.Referee()->AllWarriors().size();
            msg::Instantiate m;
            m.templateName = "Player";
            m.position = netservice::Vec3{0.0f, 0.0f, 0.0f};
            m.viewIds = {static_cast<netservice::ViewId>(cheaterPlayer * 1000 + 1)};
            ExpectRefused(m, ServerStats::HostOnly);
            m.roomObject = true;
            ExpectRefused(m, ServerStats::HostOnly);
            ASSERT_TRUE(PlayFor(0.5));
            for (auto& c : clients)
                EXPECT_EQ(c->Referee()->AllWarriors().size(), warriors) << c->nick;
            EXPECT_EQ(HostReferee(a)->AllWarriors().size(), warriors);
            break;
        }
        case Cheat::RequestOwnership:
            ExpectRefused(msg::RequestOwnership{bot}, ServerStats::HostOnly);
            ExpectRefused(msg::RequestOwnership{honest}, ServerStats::HostOnly);
            ExpectRefused(msg::TransferOwnership{bot, cheaterPlayer}, ServerStats::HostOnly);
            ASSERT_TRUE(PlayFor(0.5));
            for (netservice::ViewId v : {bot, honest}) {
                EXPECT_TRUE(NetSession::Find(*HostOf(a))->FindView(v)->IsMine())
                    << "the host keeps view " << v;
                for (auto& c : clients)
                    EXPECT_FALSE(c->session->FindView(v)->IsMine()) << c->nick;
            }
            EXPECT_EQ(cheater.Count<msg::OwnershipTransferred>(), 0);
            break;
        case Cheat::DestroyOthers: {
            std::vector<netservice::ViewId> views = {honest, bot};
            if (auto* state = a.engine.FindObjectOfType<game::MatchState>())
                views.push_back(state->Object().GetComponent<NetworkView>()->ViewID());
            ASSERT_EQ(views.size(), 3u) << "the match's state is a view too";
            for (netservice::ViewId v : views)
                ExpectRefused(msg::Destroy{v}, ServerStats::HostOnly);
            ASSERT_TRUE(PlayFor(0.5));
            for (netservice::ViewId v : views)
                for (auto& c : clients)
                    EXPECT_NE(c->session->FindView(v), nullptr) << c->nick << " lost view " << v;
            break;
        }
        case Cheat::SteeringAt1kHz: {
            game::HostedSteering* steering = HostSteeringOf(cheaterView);
            ASSERT_NE(steering, nullptr);
            const std::uint64_t ignored = steering->Ignored();
            const auto limited = Refused(ServerStats::RateLimited);
            for (int frame = 0; frame < 50; ++frame) {
                for (int i = 0; i < 20; ++i)
                    Steer(Ticks(8, 127, 0), netservice::kNoView, 1);
                ASSERT_TRUE(PlayFor(0.02));
            }
            // The relay's rate limit and the host's drop most of a thousand messages a second
            // (or the relay throws the flooding peer out).
            EXPECT_TRUE(cheater.disconnected ||
                        steering->Ignored() - ignored + (Refused(ServerStats::RateLimited) - limited) > 500u)
                << steering->Ignored() - ignored << " ignored by the host, "
                << Refused(ServerStats::RateLimited) - limited << " refused by the relay";
            ExpectWhereTheHostHasIt(a.OwnView()->ViewID());
            ExpectUndecided();
            break;
        }
        case Cheat::SteeringOddBytes: {
            const auto before = Refused(ServerStats::Malformed);
            Steer({100, 100, 100});
            EXPECT_TRUE(Pump([&] { return Refused(ServerStats::Malformed) > before; }, 3000));
            break;
        }
        case Cheat::SteeringMinus128:
        case Cheat::SteeringTooManyTicks:
        case Cheat::SteeringOthersFighter: {
            // Each is ignored by the host (when the relay does not refuse it first); the fighter
            // it would drive keeps the steering its own player sends.
            const Cheat cheat = GetParam().cheat;
            const netservice::ViewId target = cheat == Cheat::SteeringOthersFighter ? honest : cheaterView;
            game::HostedSteering* mine = HostSteeringOf(cheaterView);
            ASSERT_NE(mine, nullptr);
            const std::uint64_t ignored = mine->Ignored();
            const auto refused = Refused(ServerStats::Malformed);
            const engine::Vec3 start = HostCopy(a, target)->Position();
            for (int i = 0; i < 10; ++i) {
                if (cheat == Cheat::SteeringMinus128)
                    Steer(Ticks(8, -128, -128));
                else if (cheat == Cheat::SteeringTooManyTicks)
                    Steer(Ticks(static_cast<int>(netservice::kMaxSteerTicks) + 1, 127, 127));
                else
                    Steer(Ticks(8, 127, 127), honest);
                ASSERT_TRUE(PlayFor(0.06));
            }
            EXPECT_EQ(mine->Ignored() - ignored + (Refused(ServerStats::Malformed) - refused), 10u);
            auto* driven = HostCopy(a, target)->GetComponent<game::Player>();
            EXPECT_EQ(driven->MoveIntent.x, 0.0f);
            EXPECT_EQ(driven->MoveIntent.y, 0.0f);
            EXPECT_LT(Distance(HostCopy(a, target)->Position(), start), 0.3f);
            break;
        }
        }
    }

    /// The host drowns every fighter but the winner's (the cheater's too): the host, both games
    /// and the cheater hear of one winner, the one the host's simulation left standing; the
    /// winner's game pays its reward once and the other pays none.
    void FinishAndAgree() {
        Client& winner = *clients[static_cast<size_t>(GetParam().winner)];
        Client& loser = *clients[static_cast<size_t>(1 - GetParam().winner)];
        const int winnerCoins = Coins(winner), loserCoins = Coins(loser);
        const netservice::ViewId won = winner.OwnView()->ViewID();
        std::vector<netservice::ViewId> doomed = {loser.OwnView()->ViewID()};
        for (NetworkView* v : A().Bots())
            doomed.push_back(v->ViewID());
        if (HostCopy(A(), cheaterView)) // a cheater the relay threw out is out of the match already
            doomed.push_back(cheaterView);
        for (auto id : doomed)
            Drown(id);
        ASSERT_TRUE(Pump([&] { return All([](Client& c) { return c.Referee()->winnerDetected; }); }));
        engine::SceneObject* standing = HostSurvivor(A());
        ASSERT_NE(standing, nullptr) << "the host's simulation left one fighter standing";
        ASSERT_EQ(standing, HostCopy(A(), won));
        EXPECT_TRUE(standing->GetComponent<game::Character>()->isWinner);
        EXPECT_TRUE(HostReferee(A())->winnerDetected);
        for (auto& c : clients) {
            SCOPED_TRACE(c->nick + " sees the end");
            for (const game::RosterEntry& e : c->Referee()->AllWarriors()) {
                const bool crowned = e.fighter && e.fighter->GetComponent<game::Character>()->isWinner;
                EXPECT_EQ(crowned, e.fighter.Get() == c->Copy(won)) << e.nickname;
            }
            EXPECT_EQ(c->Referee()->rewardsPaid, c.get() == &winner ? 1 : 0);
        }
        EXPECT_EQ(Coins(winner), winnerCoins + 10);
        EXPECT_EQ(Coins(loser), loserCoins);
        if (!cheater.disconnected) {
            ASSERT_TRUE(Pump([&] { return cheater.Count<msg::RpcEvent>() > 0 && VictoriesToCheater() > 0; }));
            EXPECT_EQ(VictoriesToCheater(), 1) << "one winner named, to the cheater too";
        }
    }
    int VictoriesToCheater() {
        int n = 0;
        for (const auto& m : cheater.received)
            if (const auto* r = std::get_if<msg::RpcEvent>(&m); r && r->name == "Victory")
                n += r->viewId == winnerView() ? 1 : 100; // any other named winner fails the count
        return n;
    }
    netservice::ViewId winnerView() {
        return clients[static_cast<size_t>(GetParam().winner)]->OwnView()->ViewID();
    }
};

TEST_P(CheatingMember, TheHonestGamesAndTheHostNameTheFighterTheHostLeftStanding) {
    ASSERT_NO_FATAL_FAILURE(MeetWithCheater());
    ASSERT_NO_FATAL_FAILURE(Play());
    ASSERT_NO_FATAL_FAILURE(FinishAndAgree());
}

const CheatCase kCheats[] = {
    {"EarlyVictory", Cheat::EarlyVictory, 0},
    {"Finished", Cheat::Finished, 1},
    {"FinishedBeforeSecond", Cheat::FinishedBeforeSecond, 0},
    {"Pushes", Cheat::Pushes, 1},
    {"StreamOwnFighter", Cheat::StreamOwnFighter, 0},
    {"StreamOthersFighter", Cheat::StreamOthersFighter, 1},
    {"InstantiatePlayer", Cheat::InstantiatePlayer, 0},
    {"RequestOwnership", Cheat::RequestOwnership, 1},
    {"DestroyOthers", Cheat::DestroyOthers, 0},
    {"SteeringAt1kHz", Cheat::SteeringAt1kHz, 1},
    {"SteeringOddBytes", Cheat::SteeringOddBytes, 0},
    {"SteeringMinus128", Cheat::SteeringMinus128, 1},
    {"SteeringTooManyTicks", Cheat::SteeringTooManyTicks, 0},
    {"SteeringOthersFighter", Cheat::SteeringOthersFighter, 1},
};

INSTANTIATE_TEST_SUITE_P(Cheats, CheatingMember, ::testing::ValuesIn(kCheats),
                         [](const ::testing::TestParamInfo<CheatCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
