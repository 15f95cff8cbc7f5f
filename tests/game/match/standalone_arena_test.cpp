// An arena opened directly (as `splashbrawl --scene LevelN` does), without the start-up scene and
// its menus: the arena's own director starts a whole match with the player, four bots, the HUD and
// the follow camera.
#include "content/register.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"
#include "game/app/game.h"
#include "game/app/standalone_game.h"
#include "game/bots/nick_name.h"
#include "game/bots/player_names.h"
#include "game/match/character.h"
#include "game/match/follow_target.h"
#include "game/match/match_services.h"
#include "game/match/player.h"
#include "game/match/scene_controller.h"
#include "game/match/stats.h"
#include "game/net/multiplayer_scene.h"
#include "game/progression/inventory.h"
#include "game/scenes/singleplayer_scene.h"
#include "game/tools/headless_runner.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct StandaloneArena : ::testing::TestWithParam<int> {
    StandaloneArena() {
        game::SetUpHeadlessEngine(h.engine);
        content::RegisterAll(h.engine);
    }
    ~StandaloneArena() override { h.engine.Shutdown(); }

    void Open(int id) {
        h.engine.Scenes().LoadNow(game::Game::kLevelPrefix + std::to_string(id));
        h.Step(200, game::kHeadlessFrameTime);
    }
    test::Harness h;
};

struct StandaloneArenaVictory : StandaloneArena {};

TEST_P(StandaloneArena, StartsAMatchWithFiveFightersAndTheCameraOnThePlayer) {
    Open(GetParam());
    ASSERT_TRUE(game::Game::Instance);
    EXPECT_NE(dynamic_cast<game::StandaloneGame*>(game::Game::Instance.Get()), nullptr);

    // The single-player controller runs the arena.
    auto* controller = dynamic_cast<game::SingleplayerScene*>(game::Game::Instance->Scene.Get());
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(controller->Player);

    game::SceneController* referee = h.engine.FindObjectOfType<game::SceneController>();
    ASSERT_NE(referee, nullptr);
    EXPECT_EQ(referee->AllWarriors().size(), 5u);
    // Every fighter shows a model (the placeholder look is hidden once the model arrives), and
    // the bots carry nicknames from the list.
    const std::vector<game::Character*> fighters = h.engine.FindObjectsOfType<game::Character>();
    EXPECT_EQ(fighters.size(), 5u);
    for (game::Character* fighter : fighters) {
        engine::SceneObject& o = fighter->Object();
        bool shown = false;
        for (engine::render::MeshRenderer* r : o.GetComponentsInChildren<engine::render::MeshRenderer>())
            shown = shown || r->IsActiveAndEnabled();
        EXPECT_TRUE(shown) << o.Name() << " has no visible model";
        if (&o == &controller->Player->Object())
            continue;
        const game::NickName* nick = o.GetComponent<game::NickName>();
        ASSERT_NE(nick, nullptr);
        EXPECT_NE(std::find(nick->nickNames.begin(), nick->nickNames.end(), o.Name()), nick->nickNames.end())
            << o.Name() << " is not a nickname";
    }
    // It is a single-player match in the opened arena, so playing again replays it.
    EXPECT_EQ(game::Game::Instance->ChosenSceneMode(), game::Game::SINGLEPLAYER_SCENE);
    EXPECT_EQ(game::Game::Instance->ChosenPlaygroundID(), GetParam());
    EXPECT_EQ(h.engine.FindObjectOfType<game::MultiplayerScene>(), nullptr);
    // The name labels are in place and, in single-player, stay unbuilt.
    const game::PlayerNames* names = h.engine.FindObjectOfType<game::PlayerNames>(true);
    ASSERT_NE(names, nullptr);
    EXPECT_FALSE(names->isInitialized);

    // The follow camera holds the player and sits behind it at the following height.
    game::FollowTarget* follow = game::match::CameraFollow(h.engine);
    ASSERT_NE(follow, nullptr);
    engine::SceneObject& player = controller->Player->Object();
    EXPECT_EQ(follow->target.Get(), &player);
    EXPECT_TRUE(follow->isEnabled);
    const engine::Vec3 p = player.Position();
    const engine::Vec3 rig = follow->Object().Position();
    EXPECT_NEAR(rig.x, p.x, 1e-3f);
    EXPECT_NEAR(rig.y, follow->distanceY, 1e-3f);
    EXPECT_NEAR(rig.z, p.z - follow->distanceZ, 1e-3f);
}

TEST_F(StandaloneArenaVictory, TheLastFighterStandingGetsTheScreenTheCrownAndTheCamera) {
    Open(3);
    auto* controller = dynamic_cast<game::SingleplayerScene*>(game::Game::Instance->Scene.Get());
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(controller->Player);
    engine::SceneObject& player = controller->Player->Object();
    game::SceneController* referee = h.engine.FindObjectOfType<game::SceneController>();
    ASSERT_NE(referee, nullptr);

    // Drop the bots into the sea one by one while the player stands in the middle.
    std::vector<engine::ObjectRef> warriors;
    for (const game::RosterEntry& entry : referee->AllWarriors())
        warriors.push_back(entry.fighter);
    for (const engine::ObjectRef& warrior : warriors) {
        engine::SceneObject* o = warrior.Get();
        if (!o || o == &player)
            continue;
        o->SetPosition({40.0f, -3.0f, 40.0f});
        h.Step(15, game::kHeadlessFrameTime);
        player.SetPosition({0.0f, 0.5f, 0.0f});
    }
    ASSERT_TRUE(h.StepUntil([&] { return referee->winnerDetected; }, 150, game::kHeadlessFrameTime));
    ASSERT_TRUE(referee->victoryScreen);
    ASSERT_TRUE(
        h.StepUntil([&] { return referee->victoryScreen->ActiveSelf(); }, 150, game::kHeadlessFrameTime));
    // At first the screen leaves the crowned winner in view; the scoreboard comes up after it.
    h.Step(2, game::kHeadlessFrameTime);
    engine::SceneObject* board = referee->victoryScreen->FindChild("Scoreboard");
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->ActiveInHierarchy());
    h.Step(100, game::kHeadlessFrameTime); // the glide and the crown take a moment

    EXPECT_TRUE(controller->Player->isWinner);
    EXPECT_TRUE(referee->victoryScreen->ActiveSelf());
    EXPECT_TRUE(board->ActiveInHierarchy());
    // The kill pop, which floats over the winner, goes away with the board up.
    engine::SceneObject* pop = h.engine.FindObject("KillLabel", true);
    ASSERT_NE(pop, nullptr);
    EXPECT_FALSE(pop->ActiveSelf());
    // The winner's row, first, carries the player's chosen nickname, not the fighter's object name.
    engine::SceneObject* nickname = board->FindChild("Row1/Names/Nickname");
    ASSERT_NE(nickname, nullptr);
    ASSERT_TRUE(game::Inventory::Instance);
    EXPECT_EQ(nickname->GetComponent<engine::ui::Text>()->GetText(),
              game::Inventory::Instance->ChosenPlayerNickName() + "  (YOU)");
    const game::Stats* stats = player.GetComponent<game::Stats>();
    ASSERT_NE(stats, nullptr);
    ASSERT_TRUE(stats->victoryCrown);
    EXPECT_TRUE(stats->victoryCrown->ActiveInHierarchy());
    // The camera rig has come round in front of the winner and looks back at it.
    game::FollowTarget* follow = game::match::CameraFollow(h.engine);
    ASSERT_NE(follow, nullptr);
    const engine::Vec3 toRig = follow->Object().Position() - player.Position();
    EXPECT_GT(glm::dot(toRig, player.Forward()), 0.0f);
    EXPECT_LT(glm::dot(follow->Object().Forward(), player.Forward()), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(EveryArena, StandaloneArena, ::testing::Range(0, 6));

} // namespace
