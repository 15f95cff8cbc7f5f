// The stands of the friends' lobby in the real lobby scene, headless and without a relay: they
// follow the roster they are given (a player still in keeps its model, one who left loses it, a
// changed look changes the model, the tags move with the leader), dress a look the catalogue does
// not know as the room's host does, show no more players than the room has places, and the
// fighters leave the screen with the lobby's panel.
#include "content/register.h"
#include "engine/ui/text.h"
#include "game/app/game.h"
#include "game/base/config.h"
#include "game/match/net_rules.h"
#include "game/net/friends_lobby.h"
#include "game/progression/characters.h"
#include "game/tools/headless_runner.h"
#include "game/ui/lobby_stands.h"
#include "game/ui/own_fighter_marker.h"
#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

using Stand = game::LobbyStands::Stand;

class LobbyStandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::SetUpHeadlessEngine(h.engine);
        content::RegisterAll(h.engine);
        h.engine.Scenes().LoadNow(game::kStartupScene);
        ASSERT_TRUE(h.StepUntil([&] { return game::Game::Instance && !h.engine.Scenes().Busy(); }, 200));
        h.engine.Scenes().LoadNow(game::match::kFriendsLobbyScene);
        h.Step(2);
        lobby = h.engine.FindObjectOfType<game::FriendsLobby>();
        ASSERT_NE(lobby, nullptr);
        lobby->choosePanel->SetActive(false);
        lobby->lobbyPanel->SetActive(true);
        stands = h.engine.FindObjectOfType<game::LobbyStands>();
        ASSERT_NE(stands, nullptr);
        ASSERT_NE(game::Characters::Instance.Get(), nullptr);
    }
    static std::string Look(int character, int style) {
        return game::Characters::Instance->characters[size_t(character)][size_t(style)];
    }
    std::string Template(int player) {
        engine::SceneObject* model = stands->ModelOf(player);
        return model ? model->TemplateName() : std::string();
    }
    /// "name/tag" of each shown stand.
    std::vector<std::string> Labels() {
        std::vector<std::string> out;
        for (size_t i = 0; i < stands->Shown().size(); ++i)
            out.push_back(stands->spots[i].name->GetText() + "/" + stands->spots[i].tag->GetText());
        return out;
    }
    bool Ringed(int player) {
        engine::SceneObject* model = stands->ModelOf(player);
        return model && model->FindChild(game::OwnFighterMarker::kMarkerName);
    }

    test::Harness h;
    game::FriendsLobby* lobby = nullptr;
    game::LobbyStands* stands = nullptr;
};

TEST_F(LobbyStandsTest, TheStandsFollowTheRosterAndKeepTheFightersOfPlayersStillIn) {
    stands->Show({{1, "Ann", Look(0, 0), false, true}, {2, "Bob", Look(5, 1), true, false}});
    h.Step(2);
    EXPECT_EQ(Template(1), Look(0, 0));
    EXPECT_EQ(Template(2), Look(5, 1));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Ann/LEADER", "Bob/(YOU)"}));
    EXPECT_TRUE(Ringed(2));
    EXPECT_FALSE(Ringed(1));
    const engine::ObjectRef ann = stands->ModelOf(1);
    const engine::ObjectRef bob = stands->ModelOf(2);

    // Ann leaves, Bob leads now and Cyd joins: Bob keeps his fighter, Ann's goes, Cyd's comes.
    stands->Show({{2, "Bob", Look(5, 1), true, true}, {3, "Cyd", Look(2, 2), false, false}});
    h.Step(2);
    EXPECT_FALSE(ann) << "the fighter of a player who left is gone";
    EXPECT_EQ(stands->ModelOf(2), bob.Get());
    EXPECT_EQ(Template(3), Look(2, 2));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Bob/LEADER (YOU)", "Cyd/"}));
    EXPECT_FALSE(stands->spots[2].object->ActiveSelf()) << "an empty place shows nothing";

    // Bob changes his look: a new fighter of the new look; Cyd's stays as it was.
    const engine::ObjectRef cyd = stands->ModelOf(3);
    stands->Show({{2, "Bob", Look(8, 3), true, true}, {3, "Cyd", Look(2, 2), false, false}});
    h.Step(2);
    EXPECT_FALSE(bob);
    EXPECT_EQ(Template(2), Look(8, 3));
    EXPECT_TRUE(Ringed(2)) << "the new fighter is ringed as the own one";
    EXPECT_EQ(stands->ModelOf(3), cyd.Get());
}

TEST_F(LobbyStandsTest, AnUnknownLookIsTheHostsFirstFighterAndNoMoreThanTheRoomsPlacesStand) {
    std::vector<Stand> crowd;
    for (int i = 0; i < game::Config::PLAYERS_COUNT + 2; ++i)
        crowd.push_back(
            {i + 1, "P" + std::to_string(i), i == 0 ? "Characters/NOBODY" : Look(i % 9, 0), i == 0, i == 0});
    crowd[1].look.clear(); // a player whose look the host has not heard yet
    stands->Show(crowd);
    h.Step(2);
    ASSERT_EQ(stands->Shown().size(), size_t(game::Config::PLAYERS_COUNT));
    EXPECT_EQ(Template(1), Look(0, 0));
    EXPECT_EQ(Template(2), Look(0, 0));
    EXPECT_EQ(stands->ModelOf(game::Config::PLAYERS_COUNT + 1), nullptr);
}

TEST_F(LobbyStandsTest, TheFightersLeaveTheScreenWithTheLobbysPanel) {
    stands->Show({{1, "Ann", Look(0, 0), true, true}, {2, "Bob", Look(1, 0), false, false}});
    h.Step(2);
    const auto shown = [&] {
        return stands->ModelOf(1)->ActiveInHierarchy() && stands->ModelOf(2)->ActiveInHierarchy();
    };
    ASSERT_TRUE(shown());
    lobby->lobbyPanel->SetActive(false); // back to the choosing panel (a failed connection)
    h.Step(1);
    EXPECT_FALSE(stands->ModelOf(1)->ActiveInHierarchy());
    EXPECT_FALSE(stands->ModelOf(2)->ActiveInHierarchy());
    lobby->lobbyPanel->SetActive(true);
    h.Step(1);
    EXPECT_TRUE(shown());
}

} // namespace
