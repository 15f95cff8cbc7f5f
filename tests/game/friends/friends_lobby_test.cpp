// The friends' lobby with whole games in one process: one makes a room and the others join it by
// its code and see each other; only the leader may start, the next player leads once the creator
// has gone; a wrong code and a full room say so, and a join given up on the way leaves no one
// behind; START takes everyone into one arena while a game
// pressing ONLINE meanwhile lands elsewhere; the match's end takes the group back to the lobby
// of the same room, with REMATCH on the end screen, and the same two play again there while a
// stranger pressing ONLINE is never put in their room.
#include "../net/room_games.h"

#include <algorithm>
#include <cctype>

#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "game/match/net_rules.h"
#include "game/net/friends_lobby.h"
#include "game/net/friends_room.h"
#include "game/ui/lobby_stands.h"
#include "netservice/wire/room_code.h"

namespace {

using game::FriendsLobby;
using roomgames::Client;

class FriendsGames : public roomgames::RoomGames {
protected:
    FriendsLobby* Lobby(Client& c) {
        const engine::Scene* s = c.engine.Scenes().ActiveScene();
        return s && s->Name() == game::match::kFriendsLobbyScene ? c.engine.FindObjectOfType<FriendsLobby>()
                                                                 : nullptr;
    }
    bool InLobby(Client& c) {
        FriendsLobby* l = Lobby(c);
        return l && l->GetState() == FriendsLobby::State::Lobby && c.session->InRoom();
    }
    bool OpenLobby(Client& c) {
        {
            engine::EngineScope scope(c.engine);
            c.engine.Scenes().Load(game::match::kFriendsLobbyScene);
        }
        return Pump([&] { return Lobby(c) && Lobby(c)->Settled(); });
    }
    bool Create(Client& c) {
        if (!OpenLobby(c))
            return false;
        Lobby(c)->CreateRoom();
        return Pump([&] { return InLobby(c); });
    }
    /// Types the code into the field and presses JOIN ROOM, as a player does.
    bool Join(Client& c, const std::string& typed) {
        if (!OpenLobby(c))
            return false;
        FriendsLobby* l = Lobby(c);
        l->codeInput->SetText(typed);
        engine::SceneObject* button = c.engine.FindObject("JoinButton");
        if (!button || !button->GetComponent<engine::ui::Button>()->Click())
            return false;
        return Pump([&] { return Lobby(c) && Lobby(c)->Settled(); }) && InLobby(c);
    }
    game::LobbyStands* Stands(Client& c) {
        return Lobby(c) ? c.engine.FindObjectOfType<game::LobbyStands>() : nullptr;
    }
    /// The stands' labels as the player reads them, one line a stand: "Bob (YOU)".
    std::string Roster(Client& c) {
        game::LobbyStands* stands = Stands(c);
        std::string lines;
        for (size_t i = 0; stands && i < stands->Shown().size(); ++i) {
            const game::LobbyStands::Spot& spot = stands->spots[i];
            lines +=
                spot.name->GetText() + (spot.tag->GetText().empty() ? "" : " " + spot.tag->GetText()) + "\n";
        }
        return lines;
    }
    /// The template of the model standing for `player` on the lobby of `c` ("" for none).
    std::string Wearing(Client& c, netservice::PlayerId player) {
        game::LobbyStands* stands = Stands(c);
        engine::SceneObject* model = stands ? stands->ModelOf(player) : nullptr;
        return model && model->ActiveInHierarchy() ? model->TemplateName() : std::string();
    }
};

TEST_F(FriendsGames, FriendsMeetByCodeSeeEachOtherAndOnlyTheLeaderStarts) {
    Client& ann = Add("Ann", 0);
    Client& bob = Add("Bob", 1);
    Client& cyd = Add("Cyd", 2);
    ASSERT_TRUE(ann.booted && bob.booted && cyd.booted);
    ASSERT_TRUE(Create(ann));
    const std::string code = Lobby(ann)->Code();
    ASSERT_TRUE(netservice::IsRoomCode(code)) << code;
    EXPECT_EQ(ann.engine.FindObject("Code")->GetComponent<engine::ui::Text>()->GetText(), code);
    EXPECT_EQ(Lobby(ann)->Shared(), code); // the desktop shares the code itself
    // Typed in lower case with a space, as a friend might.
    std::string typed = code;
    std::transform(typed.begin(), typed.end(), typed.begin(), ::tolower);
    typed.insert(2, " ");
    ASSERT_TRUE(Join(bob, typed)) << Lobby(bob)->Message();
    ASSERT_TRUE(Join(cyd, code));
    ASSERT_TRUE(Pump([&] {
        return All([&](Client& c) {
            const std::string r = Roster(c);
            return r.find("Ann") != std::string::npos && r.find("Bob") != std::string::npos &&
                   r.find("Cyd") != std::string::npos;
        });
    })) << Roster(bob)
        << "|" << bob.session->RoomProperty("lobby0").value_or("none") << "|"
        << bob.session->RoomProperty("lobby1").value_or("none");
    // Each player stands as its own fighter, the own one and the leader marked, in every lobby.
    const netservice::PlayerId annId = ann.session->LocalPlayer();
    const netservice::PlayerId bobId = bob.session->LocalPlayer();
    const netservice::PlayerId cydId = cyd.session->LocalPlayer();
    for (Client* c : {&ann, &bob, &cyd}) {
        SCOPED_TRACE(c->nick);
        EXPECT_EQ(Wearing(*c, annId), ann.look);
        EXPECT_EQ(Wearing(*c, bobId), bob.look);
        EXPECT_EQ(Wearing(*c, cydId), cyd.look);
    }
    EXPECT_EQ(Roster(bob), "Ann LEADER\nBob (YOU)\nCyd\n");
    EXPECT_EQ(Roster(ann), "Ann LEADER (YOU)\nBob\nCyd\n");
    const engine::ObjectRef annOnCyd = Stands(cyd)->ModelOf(annId);
    // Only the creator leads; it leaves and the next in takes START.
    EXPECT_TRUE(Lobby(ann)->CanStart());
    EXPECT_FALSE(Lobby(bob)->CanStart());
    const auto startShown = [&](Client& c) {
        return Lobby(c)->startButton && Lobby(c)->startButton->ActiveSelf();
    };
    EXPECT_TRUE(startShown(ann));
    EXPECT_FALSE(startShown(bob));
    Lobby(bob)->Start(); // refused here, and would be by the relay
    ASSERT_TRUE(PlayFor(0.5));
    EXPECT_FALSE(bob.session->RoomProperty(netservice::kStartMatchProperty).has_value());
    Lobby(ann)->Leave();
    ASSERT_TRUE(Pump([&] { return bob.session->PlayerCount() == 2 && Lobby(bob)->CanStart(); }));
    EXPECT_TRUE(Pump([&] { return startShown(bob); }));
    EXPECT_FALSE(Lobby(cyd)->CanStart());
    // The creator's stand goes and the leader's mark moves to the next player.
    ASSERT_TRUE(Pump([&] { return Roster(cyd) == "Bob LEADER\nCyd (YOU)\n"; })) << Roster(cyd);
    EXPECT_FALSE(annOnCyd) << "the model of a player who left is gone";
    EXPECT_EQ(Stands(cyd)->ModelOf(annId), nullptr);
    EXPECT_EQ(Wearing(cyd, bobId), bob.look);
    EXPECT_EQ(Roster(bob), "Bob LEADER (YOU)\nCyd\n");

    // START: both go to one arena; a game pressing ONLINE meanwhile is never put in this room.
    Lobby(bob)->Start();
    ann.GoOnline();
    ASSERT_TRUE(Pump([&] { return bob.InArena() && cyd.InArena(); }));
    ASSERT_TRUE(Pump([&] { return ann.session->InRoom(); }));
    EXPECT_NE(ann.session->RoomName(), code);
    EXPECT_EQ(bob.session->RoomName(), code);
    EXPECT_EQ(bob.engine.Scenes().ActiveScene()->Name(), cyd.engine.Scenes().ActiveScene()->Name());
    EXPECT_EQ(bob.session->PlayerCount(), 2);
}

TEST_F(FriendsGames, AWrongCodeAndAFullRoomSaySoAndLeaveThePlayerFreeToTryAgain) {
    Client& ann = Add("Ann", 0);
    Client& bob = Add("Bob", 1);
    ASSERT_TRUE(ann.booted && bob.booted);
    ASSERT_TRUE(Create(ann));
    const std::string code = Lobby(ann)->Code();
    const std::string other = code == "ABCDE" ? "ABCDF" : "ABCDE";
    EXPECT_FALSE(Join(bob, other));
    EXPECT_EQ(Lobby(bob)->Message(), "NO ROOM " + other);
    EXPECT_EQ(bob.engine.FindObject("Message")->GetComponent<engine::ui::Text>()->GetText(),
              "NO ROOM " + other);
    EXPECT_FALSE(Join(bob, "0O1IL"));
    EXPECT_EQ(Lobby(bob)->Message().rfind("NO ROOM ", 0), 0u);
    // Four more players fill the room's five places.
    std::vector<std::unique_ptr<nettest::TestClient>> others;
    for (int i = 0; i < 4; ++i) {
        others.push_back(std::make_unique<nettest::TestClient>());
        ASSERT_TRUE(relay.Connect(*others.back(), game::net::OnlineVersion(ann.engine)));
        (*others.back())->JoinRoom(code);
    }
    ASSERT_TRUE(Pump([&] { return ann.session->PlayerCount() == 5; }));
    EXPECT_FALSE(Join(bob, code));
    EXPECT_EQ(Lobby(bob)->Message(), "ROOM FULL");
    // A player who goes back to the menu while the join is on its way is not left in the room.
    (*others.back())->LeaveRoom();
    ASSERT_TRUE(Pump([&] { return ann.session->PlayerCount() == 4; }));
    ASSERT_TRUE(OpenLobby(bob));
    Lobby(bob)->JoinRoom(code);
    {
        engine::EngineScope scope(bob.engine);
        bob.engine.Scenes().Load(game::Game::MAIN_SCENE);
    }
    ASSERT_TRUE(PlayFor(1.0));
    EXPECT_FALSE(bob.session->InRoom());
    EXPECT_EQ(ann.session->PlayerCount(), 4);
    (*others.front())->LeaveRoom();
    ASSERT_TRUE(Pump([&] { return ann.session->PlayerCount() == 3; }));
    // A place comes free: the same player gets in.
    EXPECT_TRUE(Join(bob, code)) << Lobby(bob)->Message();
}

TEST_F(FriendsGames, AfterTheMatchTheGroupIsBackInTheSameRoomsLobbyAndPlaysAgain) {
    Client& ann = Add("Ann", 0);
    Client& bob = Add("Bob", 1);
    ASSERT_TRUE(ann.booted && bob.booted);
    ASSERT_TRUE(Create(ann));
    const std::string code = Lobby(ann)->Code();
    ASSERT_TRUE(Join(bob, code));
    Client* stranger = nullptr;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(Pump([&] { return Lobby(ann) && Lobby(ann)->CanStart(); })) << "round " << round;
        Lobby(ann)->Start();
        if (round == 1) { // a game pressing ONLINE while the friends play again lands elsewhere
            stranger = &Add("Cyd", 2);
            ASSERT_TRUE(stranger->booted);
            stranger->GoOnline();
        }
        ASSERT_TRUE(Pump([&] { return ann.InArena() && bob.InArena(); })) << "round " << round;
        paced = true;
        ASSERT_TRUE(PlayFor(1.0));
        // The host ends the match: every fighter but Ann's goes into the water.
        engine::Engine* host = HostOf(ann);
        ASSERT_NE(host, nullptr);
        for (game::BotController* b : host->FindObjectsOfType<game::BotController>())
            Drown(b->Object().GetComponent<roomgames::NetworkView>()->ViewID());
        Drown(bob.OwnView()->ViewID());
        ASSERT_TRUE(Pump([&] { return bob.Referee() && bob.Referee()->winnerDetected; }));
        // The end screen offers REMATCH and counts down to the lobby.
        const auto continueLabel = [](Client& c) {
            game::SceneController* r = c.Referee();
            for (engine::SceneObject* screen :
                 {r ? r->victoryScreen.Get() : nullptr, r ? r->gameoverScreen.Get() : nullptr})
                if (screen && screen->ActiveInHierarchy())
                    if (auto* button = screen->FindChild("Continue"))
                        if (auto* label = button->FindChild("Label"))
                            return label->GetComponent<engine::ui::Text>()->GetText();
            return std::string();
        };
        ASSERT_TRUE(Pump([&] { return continueLabel(bob) == "REMATCH"; }, 3000));
        bob.Referee()->ContinueOnClick(); // Bob presses REMATCH; Ann waits for the countdown
        ASSERT_TRUE(Pump([&] { return InLobby(bob); }));
        ASSERT_TRUE(Pump([&] { return InLobby(ann); }, 15000));
        paced = false;
        EXPECT_EQ(ann.session->RoomName(), code);
        EXPECT_EQ(bob.session->RoomName(), code);
        ASSERT_TRUE(Pump([&] {
            return bob.session->RoomProperty(netservice::kStartMatchProperty).value_or("") == "" &&
                   Roster(bob).find("Ann") != std::string::npos;
        }));
        EXPECT_EQ(bob.session->PlayerCount(), 2);
    }
    ASSERT_NE(stranger, nullptr);
    ASSERT_TRUE(stranger->session->InRoom());
    EXPECT_NE(stranger->session->RoomName(), code);
}

} // namespace
