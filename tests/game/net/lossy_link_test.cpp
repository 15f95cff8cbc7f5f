// A game on a delayed, lossy link to the relay (a loopback UDP proxy: 40 ms each way with 20 ms
// of jitter and 2 % of datagrams lost), another on a clean one, in a hosted room: the first
// game's own fighter still turns in the frame of the input, the host's fighter follows its
// steering, and the match plays to the winner the host names.
#include "lossy_link.h"
#include "room_games.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace roomgames;

class OverALossyLink : public RoomGames {
protected:
    LossyLink link{relay.server.Port()};
    OverALossyLink() { firstGamePort = link.Port(); }
};

TEST_F(OverALossyLink, TheOwnFighterTurnsInTheFrameOfTheInputAndTheMatchEndsWithTheHostsWinner) {
    ASSERT_NO_FATAL_FAILURE(MeetInArena(2));
    Client &a = *clients[0], &b = *clients[1];
    engine::SceneObject* own = a.Own();
    ASSERT_NE(own, nullptr);
    engine::SceneObject* onHost = HostCopy(a, a.OwnView()->ViewID());
    ASSERT_NE(onHost, nullptr);
    // The test drives the axes itself: the on-screen joystick would publish its own every frame.
    if (auto* scene = a.engine.FindObjectOfType<game::MultiplayerScene>(); scene && scene->m_JoystickGO)
        a.engine.DestroyImmediate(*scene->m_JoystickGO.Get());
    // Facing +z as it spawned; the stick goes full right, and one frame later it faces right.
    ASSERT_GT(own->Forward().z, 0.9f);
    const engine::Vec3 before = own->Forward();
    a.engine.GetInput().SetAxis("Horizontal", 1.0f);
    a.engine.GetInput().SetAxis("Vertical", 0.0f);
    a.runner->Frame();
    EXPECT_GT(own->Forward().x, before.x + 0.9f) << "turned in the frame of the input";
    // The steering reaches the host across the link: its fighter turns there too.
    EXPECT_TRUE(Pump([&] { return onHost->Forward().x > 0.9f; }, 1500));
    EXPECT_GT(own->Forward().x, 0.9f);
    a.engine.GetInput().SetAxis("Horizontal", 0.0f);
    ASSERT_TRUE(PlayFor(0.5));

    std::vector<netservice::ViewId> doomed = {b.OwnView()->ViewID()};
    for (NetworkView* v : a.Bots())
        doomed.push_back(v->ViewID());
    for (auto id : doomed)
        Drown(id);
    ASSERT_TRUE(Pump([&] { return All([](Client& x) { return x.Referee()->winnerDetected; }); }));
    ASSERT_EQ(HostSurvivor(a), onHost) << "the fighter the host left standing";
    EXPECT_TRUE(onHost->GetComponent<game::Character>()->isWinner);
    EXPECT_TRUE(own->GetComponent<game::Player>()->isWinner);
    EXPECT_TRUE(b.Copy(a.OwnView()->ViewID())->GetComponent<game::Character>()->isWinner);
    EXPECT_EQ(a.Referee()->rewardsPaid, 1);
    EXPECT_EQ(b.Referee()->rewardsPaid, 0);
    EXPECT_GT(link.Dropped(), 0u) << "the link lost datagrams on the way";
    EXPECT_GT(link.Passed(), 100u);
}

} // namespace
