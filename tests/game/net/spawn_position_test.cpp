// Where players arrive in an online arena: every place of its own, none touching another, all on
// the island.
#include "content/fighters.h"
#include "game/net/multiplayer_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(SpawnPosition, EveryPlayerNumberGetsAPlaceOnTheIslandClearOfEveryOther) {
    using game::MultiplayerScene;
    std::vector<engine::Vec3> places;
    for (netservice::PlayerId player = 1; player <= 12; ++player)
        places.push_back(MultiplayerScene::SpawnPosition(player));
    const float clear = 2.0f * content::kFighterRadius;
    for (size_t i = 0; i < places.size(); ++i) {
        const engine::Vec3& p = places[i];
        EXPECT_LE(std::hypot(p.x, p.z), MultiplayerScene::kSpawnRingRadius + 1e-4f) << i;
        EXPECT_EQ(p.y, 0.0f);
        for (size_t j = 0; j < i; ++j) {
            const engine::Vec3& q = places[j];
            EXPECT_GE(std::hypot(p.x - q.x, p.z - q.z), clear) << "places " << j << " and " << i << " touch";
        }
    }
}

} // namespace
