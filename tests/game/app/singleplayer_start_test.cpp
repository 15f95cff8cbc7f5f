// The single-player start of a real arena: the spawned player and its model, the joystick
// controller, the four bots and the director's player.
#include "../match/match_fixture.h"

#include "engine/physics/collider.h"
#include "game/match/player.h"
#include "game/netview/net_session.h"
#include "game/progression/characters.h"
#include "game/scenes/singleplayer_scene.h"
#include "net_harness.h"

#include <gtest/gtest.h>

namespace {

/// The copy of the chosen fighter model under the player: the child that carries a collider.
engine::SceneObject* Model(engine::SceneObject& player) {
    for (size_t i = 0; i < player.ChildCount(); ++i)
        if (player.Child(i)->GetComponent<engine::Collider>())
            return player.Child(i);
    return nullptr;
}

TEST(SingleplayerStart, SpawnsThePlayerAtTheOriginWithItsModelAndFourBots) {
    matchtest::GameFixture g(7);
    ASSERT_TRUE(g.booted);
    engine::SceneObject* player = g.runner->StartMatch(1, false);
    ASSERT_NE(player, nullptr);

    // The director's player is the spawned object, named "Player", still at the origin (it stays
    // kinematic for a moment after its first tick).
    EXPECT_EQ(game::Game::Instance->Player(), player);
    EXPECT_EQ(player->Name(), "Player");
    EXPECT_NEAR(engine::Length(player->Position()), 0.0f, 1e-4f);
    ASSERT_GT(player->ChildCount(), 1u);
    EXPECT_FALSE(player->Child(0)->ActiveSelf()) << "the template's first child is hidden";
    EXPECT_NE(player->GetComponent<game::HumanController>(), nullptr);

    engine::SceneObject* model = Model(*player);
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->ActiveSelf());
    EXPECT_EQ(model->TemplateName(), game::Characters::Instance->GetPlayerTemplate());
    EXPECT_FALSE(model->GetComponent<engine::Collider>()->Enabled());
    EXPECT_EQ(model->Layer(), player->Layer());

    // The spawner was asked for four bots; with the player they are the five warriors.
    g.RunSeconds(0.2);
    EXPECT_EQ(g.Bots()->enemies.size(), 4u);
    EXPECT_EQ(g.Referee()->AllWarriors().size(), 5u);
}

TEST(SingleplayerStart, StartingWhileConnectedToARelayDisconnectsFirst) {
    nettest::Harness relay;
    matchtest::GameFixture g(7);
    ASSERT_TRUE(g.booted);
    game::net::NetSession& session = game::net::NetSession::Of(g.h.engine);
    game::net::RelayAddress address;
    address.port = relay.server.Port();
    address.embeddedDefault = false;
    session.SetRelay(address);
    ASSERT_TRUE(session.Connect("1.3"));
    ASSERT_TRUE(relay.PumpUntil([&] {
        g.h.Step();
        return session.IsConnected();
    }));
    ASSERT_NE(g.runner->StartMatch(1, false), nullptr);
    EXPECT_FALSE(session.IsConnected()) << "an offline match keeps no connection";
    g.RunSeconds(0.2);
    EXPECT_EQ(g.Bots()->enemies.size(), 4u);
}

} // namespace
