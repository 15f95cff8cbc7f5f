// The ring round the player's own fighter in a single-player arena: on the player's fighter only
// (the bots may wear the same look), and hidden once the fighter has fallen. In a room, every game
// rings its own fighter only (the multiplayer tests check it).
#include "../match/match_fixture.h"

#include "game/match/match.h"
#include "game/ui/own_fighter_marker.h"

#include <gtest/gtest.h>

namespace {

TEST(OwnFighterMarker, RingsThePlayersFighterOnlyAndGoesWhenItFalls) {
    matchtest::GameFixture g(5);
    ASSERT_TRUE(g.booted);
    engine::SceneObject* player = g.runner->StartMatch(1, false);
    ASSERT_NE(player, nullptr);
    g.RunSeconds(0.2);
    const game::Match* match = game::Match::Of(g.h.engine);
    ASSERT_NE(match, nullptr);
    for (const game::RosterEntry& e : match->Fighters()) {
        SCOPED_TRACE(e.nickname);
        const engine::SceneObject* ring = e.fighter->FindChild(game::OwnFighterMarker::kMarkerName);
        EXPECT_EQ(ring != nullptr, e.own);
        if (ring) {
            EXPECT_TRUE(ring->ActiveInHierarchy());
        }
    }
    engine::SceneObject* ring = player->FindChild(game::OwnFighterMarker::kMarkerName);
    ASSERT_NE(ring, nullptr);
    const engine::ObjectRef kept = ring;
    matchtest::GameFixture::Drown(*player);
    g.RunSeconds(0.1);
    EXPECT_TRUE(!kept || !kept->ActiveInHierarchy()) << "no ring round a fighter that fell";
}

} // namespace
