// The bot brain: the odds of a hunt after a bump by the number of bots left, the 2 s of the
// engine's unscaled clock between state changes, the first waypoint, and the hunting target.
#include "../match/match_fixture.h"

#include "engine/nav/nav_agent.h"
#include "game/bots/agent.h"
#include "game/bots/bot_controller.h"
#include "game/bots/state_base.h"

#include <gtest/gtest.h>

namespace {

TEST(Brain, HuntThresholdTable) {
    struct Row {
        bool spawner;
        int count;
        int threshold;
        int huntingRolls; // of 20
    };
    const Row rows[] = {{false, 3, 5, 14}, {true, 0, 5, 14}, {true, 1, 5, 14},
                        {true, 2, 14, 5},  {true, 3, 23, 0}, {true, 4, 32, 0}};
    for (const Row& r : rows) {
        const int t = game::Agent::HuntThreshold(r.spawner, r.count);
        EXPECT_EQ(t, r.threshold) << r.count;
        int hunts = 0;
        for (int roll = 0; roll < 20; ++roll)
            hunts += roll > t ? 1 : 0;
        EXPECT_EQ(hunts, r.huntingRolls) << r.count;
    }
}

TEST(Brain, ArrivalRadiusGrowsWithTheWaypointIndex) {
    const float expected[] = {2.0f, 3.0f, 4.0f, 5.0f, 5.0f, 5.0f};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(game::PatrollingState::ArrivalRadius(i), expected[i]);
}

/// A bot on its own in the bare world, with the brain running and a chosen registry size.
struct BrainWorld : matchtest::WorldFixture {
    game::Agent* agent = nullptr;
    engine::SceneObject* bot = nullptr;
    engine::SceneObject* attacker = nullptr;
    explicit BrainWorld(int registry) {
        for (int i = 0; i < 4; ++i) {
            engine::SceneObject& p = h.engine.CreateObject("Waypoint");
            p.SetPosition({static_cast<float>(i) * 3.0f, 0.0f, 0.0f});
            bots->waypoints.emplace_back(p);
        }
        bots->Initialize(1);
        bot = bots->enemies[0].Get();
        for (int i = 1; i < registry; ++i)
            bots->AddBot(h.engine.CreateObject("other"));
        attacker = &Spawn("Player", {5.0f, 0.0f, 5.0f});
        h.Step(3);
        agent = bot->GetComponent<game::Agent>();
    }
};

TEST(Brain, StartsPatrollingAndNeverHeadsForWaypointZeroFirst) {
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        BrainWorld w(4);
        ASSERT_TRUE(w.agent->isInitialized);
        EXPECT_EQ(w.agent->stateMachine->State(), w.agent->patrollingState.Get());
        EXPECT_NE(w.agent->patrollingState->wayPoint, 0);
    }
}

/// Frames of the fixed step until the engine's unscaled clock has reached `seconds`.
void RunUntilUnscaled(BrainWorld& w, double seconds) {
    while (w.h.engine.GetTime().UnscaledNow() < seconds)
        w.h.Step(1);
}

TEST(Brain, StateChangesComeNoFasterThanEveryTwoUnscaledSeconds) {
    BrainWorld w(1);
    auto* machine = w.agent->stateMachine.get();
    ASSERT_EQ(machine->State(), w.agent->patrollingState.Get());
    const double entered = machine->lastChange;
    // A slowed-down game does not slow the brain: the delay runs on unscaled time.
    w.h.engine.GetTime().SetTimeScale(0.25f);
    RunUntilUnscaled(w, entered + 1.9);
    w.agent->Hunt();
    EXPECT_EQ(machine->State(), w.agent->patrollingState.Get());
    RunUntilUnscaled(w, entered + 2.0);
    w.agent->Hunt();
    EXPECT_EQ(machine->State(), w.agent->huntingState.Get());
    w.agent->Patrol(); // at once after the hunt began: refused
    EXPECT_EQ(machine->State(), w.agent->huntingState.Get());
}

/// Moves the brain's last accepted change `seconds` into the past, so the next one is allowed.
void ForgetLastChange(game::Agent& agent, double seconds = 3.0) {
    agent.stateMachine->lastChange -= seconds;
}

double HuntShare(int registry) {
    BrainWorld w(registry);
    int hunts = 0;
    const int bumps = 200;
    for (int i = 0; i < bumps; ++i) {
        ForgetLastChange(*w.agent);
        w.agent->OnAttackFrom(w.attacker);
        hunts += w.agent->stateMachine->State() == w.agent->huntingState.Get() ? 1 : 0;
    }
    return static_cast<double>(hunts) / bumps;
}

TEST(Brain, HuntOddsFallAsTheArenaFills) {
    EXPECT_NEAR(HuntShare(1), 0.70, 0.1);
    EXPECT_NEAR(HuntShare(2), 0.25, 0.1);
    EXPECT_EQ(HuntShare(3), 0.0);
    EXPECT_EQ(HuntShare(4), 0.0);
}

TEST(Brain, ABumpWithoutAnAttackerMeansPatrolling) {
    BrainWorld w(1);
    for (int i = 0; i < 20; ++i) {
        ForgetLastChange(*w.agent);
        w.agent->OnAttackFrom(nullptr);
        EXPECT_EQ(w.agent->stateMachine->State(), w.agent->patrollingState.Get());
    }
}

TEST(Brain, TheAttackerIsRememberedFourteenSecondsFromTheFirstBump) {
    BrainWorld w(1);
    game::HuntingState* hunting = w.agent->huntingState.Get();
    hunting->SetPreferredEnemy(w.attacker);
    EXPECT_EQ(hunting->ChooseMyEnemy(), w.attacker);
    w.h.Step(500); // 10 s
    hunting->SetPreferredEnemy(w.attacker);
    w.h.Step(190); // 13.8 s
    EXPECT_EQ(hunting->preferredEnemy.Get(), w.attacker);
    w.h.Step(15); // past 14 s: the first routine clears it
    EXPECT_EQ(hunting->preferredEnemy.Get(), nullptr);
}

TEST(Brain, HuntingWithNobodyToChaseAsksToPatrol) {
    BrainWorld w(1);
    ForgetLastChange(*w.agent);
    w.agent->Hunt();
    ASSERT_EQ(w.agent->stateMachine->State(), w.agent->huntingState.Get());
    w.h.Step(2); // active from the next frame; no other bot, no preferred enemy
    EXPECT_EQ(w.agent->stateMachine->State(), w.agent->huntingState.Get()); // within 2 s: refused
    ForgetLastChange(*w.agent);
    w.h.Step(1);
    EXPECT_EQ(w.agent->stateMachine->State(), w.agent->patrollingState.Get());
}

} // namespace
