// The kill label of a real arena: "+N" for a kill by the player, N the player's new kill count as
// the scoreboard's roster has it (whatever the victim had), popping up and fading out again,
// an empty text when the player is dead by the time it would show, its place above the player,
// and the XP a kill pays.
#include "match_fixture.h"

#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/match/bump.h"
#include "game/match/match.h"
#include "game/match/player.h"
#include "game/match/player_kills.h"
#include "game/match/stats.h"

#include <gtest/gtest.h>

namespace {

struct KillLabelMatch {
    KillLabelMatch() {
        player = g.runner->StartMatch(0, false);
        Hold(1.2); // the label sets itself up a second after the arena starts
        label = g.h.engine.FindObjectOfType<game::PlayerKills>();
    }

    /// Runs `seconds` with the player held still in the middle of the island.
    void Hold(double seconds) {
        const double end = g.h.engine.GetTime().Now() + seconds;
        while (g.h.engine.GetTime().Now() < end) {
            if (player && !player->GetComponent<game::Character>()->IsDead()) {
                player->SetPosition({0.0f, 0.5f, 0.0f});
                player->GetComponent<engine::physics::RigidBody>()->SetVelocity(engine::Vec3(0.0f));
            }
            g.runner->Frame();
        }
    }
    /// Drowns the `index`th bot with the player as the last fighter that touched it.
    void PlayerKillsBot(size_t index, int victimKills) {
        engine::SceneObject* bot = g.Bots()->enemies.at(index).Get();
        bot->GetComponent<game::Stats>()->kills = victimKills;
        bot->GetComponent<game::Bump>()->lastCollidedEnemy = player;
        matchtest::GameFixture::Drown(*bot);
    }
    int PlayerKillCount() { return player->GetComponent<game::Stats>()->kills; }
    /// The count the end screen's board shows for the player.
    int BoardKills() {
        const game::Match* match = game::Match::Of(g.h.engine);
        const game::RosterEntry* entry = match ? match->Fighters().Find(*player) : nullptr;
        return entry ? entry->kills : -1;
    }
    const std::string& Text() { return label->text->GetText(); }
    float Opacity() { return label->text->color.a; }

    matchtest::GameFixture g{9};
    engine::SceneObject* player = nullptr;
    game::PlayerKills* label = nullptr;
};

TEST(KillLabel, ShowsThePlayersNewCountAsTheBoardHasItAndClearsAfterEachKill) {
    KillLabelMatch m;
    ASSERT_NE(m.player, nullptr);
    ASSERT_NE(m.label, nullptr);
    ASSERT_TRUE(m.label->isInitialized);
    EXPECT_EQ(m.Opacity(), 0.0f) << "nothing shows before the first kill";
    const int xp = game::Inventory::Instance->XP();

    m.PlayerKillsBot(0, 0);
    ASSERT_TRUE(m.g.RunUntil([&] { return m.PlayerKillCount() == 1; }, 1.0));
    EXPECT_EQ(m.Text(), "+1");
    EXPECT_EQ(m.BoardKills(), 1);
    EXPECT_EQ(game::Inventory::Instance->XP(), xp + 1) << "a kill pays one XP";
    m.Hold(0.3);
    EXPECT_GT(m.Opacity(), 0.9f) << "shown a moment after the kill";
    m.Hold(2.0);
    EXPECT_EQ(m.Opacity(), 0.0f) << "cleared again";

    // A victim with three kills of its own: the pop still counts the player's kills.
    m.PlayerKillsBot(1, 3);
    ASSERT_TRUE(m.g.RunUntil([&] { return m.PlayerKillCount() == 2; }, 1.0));
    EXPECT_EQ(m.Text(), "+2");
    EXPECT_EQ(m.BoardKills(), 2);
    m.Hold(0.3);
    EXPECT_GT(m.Opacity(), 0.9f);
    m.Hold(2.0);
    EXPECT_EQ(m.Opacity(), 0.0f);
}

TEST(KillLabel, PendingLabelOfAPlayerWhoDiedShowsNothing) {
    KillLabelMatch m;
    ASSERT_NE(m.label, nullptr);
    m.PlayerKillsBot(0, 0);
    ASSERT_TRUE(m.g.RunUntil([&] { return m.PlayerKillCount() == 1; }, 1.0));
    EXPECT_EQ(m.Text(), "+1");
    // The player falls before the label's short delay is over.
    matchtest::GameFixture::Drown(*m.player);
    m.g.RunSeconds(0.3);
    ASSERT_TRUE(m.player->GetComponent<game::Character>()->IsDead());
    EXPECT_EQ(m.Text(), "");
}

TEST(KillLabel, SitsAboveThePlayerByTheModesHeight) {
    struct Case {
        float scaleY;
        bool multiplayer;
        float height;
    };
    for (const Case& c :
         {Case{1.0f, false, 3.0f}, Case{1.6f, false, 4.5f}, Case{1.0f, true, 4.0f}, Case{1.6f, true, 5.8f}}) {
        const engine::Vec3 a = game::PlayerKills::AnchorPoint({2.0f, 1.0f, -3.0f}, c.scaleY, c.multiplayer);
        EXPECT_NEAR(a.y, 1.0f + c.height, 1e-5f) << c.scaleY << (c.multiplayer ? " multiplayer" : "");
        EXPECT_EQ(a.x, 2.0f);
        EXPECT_EQ(a.z, -3.0f);
    }

    // In the arena the label's rectangle follows that point on the screen.
    KillLabelMatch m;
    ASSERT_NE(m.label, nullptr);
    m.Hold(0.1);
    engine::render::Camera* camera = engine::render::Camera::Main(m.g.h.engine);
    ASSERT_NE(camera, nullptr);
    const engine::Vec3 anchor =
        game::PlayerKills::AnchorPoint(m.player->Position(), m.player->LocalScale().y, false);
    const engine::Vec3 screen = camera->WorldToScreen(anchor);
    const engine::Vec2 at = m.label->rect->Position();
    EXPECT_NEAR(at.x, screen.x, 1.0f);
    EXPECT_NEAR(at.y, screen.y, 1.0f);
}

} // namespace
