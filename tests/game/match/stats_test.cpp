// Kills: the last fighter that touched a victim is credited, grows and gains bump size; a dead
// fighter is credited with nothing; the crown is made once.
#include "match_fixture.h"

#include "game/match/bump.h"
#include "game/match/character.h"
#include "game/match/stats.h"

#include <gtest/gtest.h>

namespace {

struct Fighters {
    engine::SceneObject* killer;
    engine::SceneObject* victim;
};

// Spawns two bots 6 units apart, lets them run three steps, then flags both as winners. A test
// built on this pair therefore can't use isWinner to tell who won. The pointers belong to the
// fixture's engine, so they must not outlive it.
Fighters Make(matchtest::WorldFixture& w) {
    Fighters f{&w.Spawn("Bot", {3.0f, 5.0f, 0.0f}), &w.Spawn("Bot", {-3.0f, 5.0f, 0.0f})};
    w.h.Step(3);
    for (auto* o : {f.killer, f.victim})
        o->GetComponent<game::Character>()->isWinner = true;
    return f;
}

TEST(Kills, TheLastFighterThatTouchedIsCreditedAndGrows) {
    matchtest::WorldFixture w;
    Fighters f = Make(w);
    auto* killerStats = f.killer->GetComponent<game::Stats>();
    auto* victimStats = f.victim->GetComponent<game::Stats>();
    const float scale = f.killer->LocalScale().y;
    // Names the last toucher by hand, so no collision is needed. It must come before SetDead,
    // which gives the credit within the call: the kill and the size are checked with no step
    // between.
    f.victim->GetComponent<game::Bump>()->lastCollidedEnemy = f.killer;
    victimStats->SetDead(true);
    EXPECT_TRUE(victimStats->IsDead());
    EXPECT_EQ(killerStats->kills, 1);
    // The start size of 2 plus the victim's 2.
    EXPECT_FLOAT_EQ(f.killer->GetComponent<game::Bump>()->Size(), 4.0f);
    // Growth starts 0.3 s later and settles at +0.3 by 0.9 s.
    w.h.Step(10);
    // Ten steps end before the delay is over, so the scale is still exactly the old one although
    // the kill already counts.
    EXPECT_FLOAT_EQ(f.killer->LocalScale().y, scale);
    w.h.Step(40);
    EXPECT_NEAR(f.killer->LocalScale().y, scale + 0.3f, 1e-4f);
}

TEST(Kills, VictimsKillsSetTheGrowthAndSizesAddUp) {
    matchtest::WorldFixture w;
    Fighters f = Make(w);
    auto* victimStats = f.victim->GetComponent<game::Stats>();
    // Growth follows the victim's own kills: none gave 0.3 in the test above, three give 1.2,
    // which fits 0.3 * (kills + 1).
    victimStats->kills = 3;
    f.victim->GetComponent<game::Bump>()->size = 6.0f;
    const float scale = f.killer->LocalScale().y;
    f.victim->GetComponent<game::Bump>()->lastCollidedEnemy = f.killer;
    victimStats->SetDead(true);
    w.h.Step(60);
    EXPECT_NEAR(f.killer->LocalScale().y, scale + 1.2f, 1e-4f);
    // Only the sizes add up, 2 + 6 = 8; the victim's three kills don't enter here.
    EXPECT_FLOAT_EQ(f.killer->GetComponent<game::Bump>()->Size(), 8.0f);
}

TEST(Kills, ADeadKillerGetsNothingAndANeverTouchedVictimCreditsNobody) {
    matchtest::WorldFixture w;
    Fighters f = Make(w);
    auto* killerStats = f.killer->GetComponent<game::Stats>();
    killerStats->SetDead(true); // never touched anyone: nobody credited
    EXPECT_EQ(f.victim->GetComponent<game::Stats>()->kills, 0);
    // The killer is already dead when it is named, so this death has a toucher but nobody to
    // credit, and its size stays at the starting 2.
    f.victim->GetComponent<game::Bump>()->lastCollidedEnemy = f.killer;
    f.victim->GetComponent<game::Stats>()->SetDead(true);
    EXPECT_EQ(killerStats->kills, 0);
    EXPECT_FLOAT_EQ(f.killer->GetComponent<game::Bump>()->Size(), 2.0f);
}

TEST(Kills, ASecondVictoryMakesNoSecondCrown) {
    matchtest::WorldFixture w;
    Fighters f = Make(w);
    auto* stats = f.killer->GetComponent<game::Stats>();
    stats->VictoryCrown();
    // Kept to compare by address, since a replaced crown would also be non-null.
    engine::SceneObject* crown = stats->victoryCrown.Get();
    ASSERT_NE(crown, nullptr);
    stats->VictoryCrown();
    EXPECT_EQ(stats->victoryCrown.Get(), crown);
    // The crown sits on the head bone when the model has one.
    if (engine::SceneObject* head = f.killer->FindDescendant("LK Head")) {
        EXPECT_EQ(crown->Parent(), head);
    }
}

} // namespace
