// "FriendsLobby": the screen of playing with friends. A choosing panel (CREATE ROOM, a code field
// and JOIN ROOM, the message of a failed try, BACK) and the room's lobby (its code in large
// letters, SHARE, who is in as their fighters on stands, the state of the room, START for the
// leader, LEAVE). Both are laid out for a phone upright and a wide window.
#include "menu_kit.h"
#include "menu_scenes.h"

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "game/base/config.h"
#include "game/match/net_rules.h"
#include "game/net/friends_lobby.h"
#include "game/net/friends_room.h"
#include "game/ui/lobby_stands.h"
#include "netservice/wire/room_code.h"

namespace content::menus {

namespace ui = engine::ui;
using engine::SceneObject;

namespace {

// Joins a button to an action on the lobby. The listener holds a Ref and looks the lobby up at
// each press, so the action always gets a live object and a press without one does nothing. The
// action is copied into the listener, so whatever it captures must outlast this call.
template <class F> void OnClick(ui::Button& button, game::FriendsLobby& lobby, F action) {
    engine::Ref<game::FriendsLobby> target(lobby);
    button.onClick.AddListener([target, action] {
        if (game::FriendsLobby* l = target.Get())
            action(*l);
    });
}

// Builds the first of the two panels and gives the lobby what it works with later: the panel to
// show or hide, the code field and the message text. Upright, everything is one column; sideways,
// CREATE ROOM stands 300 left of the middle and the joining parts 300 right of it, with the
// message below both.
void BuildChoose(engine::Engine& e, SceneObject& canvas, game::FriendsLobby& lobby) {
    SceneObject& panel = Filled(e, canvas, "ChoosePanel");
    lobby.choosePanel = &panel;
    SceneObject& create = Placed(e, panel, "CreateButton", At(0.5f, 0.0f, 0.0f, 360.0f, 520.0f, 120.0f),
                                 At(0.5f, 0.0f, -300.0f, 250.0f, 460.0f, 120.0f));
    OnClick(MakeButton(e, create, "CREATE ROOM", palette::kSun, 50.0f), lobby,
            [](game::FriendsLobby& l) { l.CreateRoom(); });

    SceneObject& caption = Placed(e, panel, "JoinCaption", At(0.5f, 0.0f, 0.0f, 510.0f, 600.0f, 50.0f),
                                  At(0.5f, 0.0f, 300.0f, 180.0f, 460.0f, 50.0f));
    AddText(caption, "OR JOIN WITH A CODE", 32.0f, palette::kCream, 2.0f);
    SceneObject& field = Placed(e, panel, "CodeInput", At(0.5f, 0.0f, 0.0f, 570.0f, 420.0f, 110.0f),
                                At(0.5f, 0.0f, 300.0f, 240.0f, 420.0f, 110.0f));
    AddPanel(field, palette::kCream, 0.4f, 4.0f);
    auto& input = field.AddComponent<ui::InputField>();
    input.placeholder = "CODE";
    // The limit comes from the room code's own length, so the field follows if that changes.
    input.characterLimit = static_cast<int>(netservice::kRoomCodeLength);
    // Only ASCII letters and digits get in, which keeps out spaces and dashes. Both cases pass,
    // and nothing here changes one to the other.
    input.acceptCharacter = [](uint32_t c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    input.fontSize = 60.0f;
    input.padding = 24.0f;
    input.alignment = ui::TextAlign::MiddleCenter;
    lobby.codeInput = &input;
    SceneObject& join = Placed(e, panel, "JoinButton", At(0.5f, 0.0f, 0.0f, 710.0f, 420.0f, 110.0f),
                               At(0.5f, 0.0f, 300.0f, 380.0f, 420.0f, 110.0f));
    engine::Ref<ui::InputField> code(input);
    // The field is read at the press, not when the button is built. If the field is gone, JoinRoom
    // still runs, with an empty string.
    OnClick(MakeButton(e, join, "JOIN ROOM", palette::kSky, 46.0f, ui::Shape::Star), lobby,
            [code](game::FriendsLobby& l) { l.JoinRoom(code ? code->GetText() : std::string()); });

    SceneObject& message = Placed(e, panel, "Message", At(0.5f, 0.0f, 0.0f, 870.0f, 680.0f, 70.0f),
                                  At(0.5f, 0.0f, 0.0f, 540.0f, 1000.0f, 70.0f));
    lobby.messageText = &AddText(message, "", 44.0f, palette::kCoral, 4.0f);
    MakeBackButton(e, panel);
}

/// A placement that fills the parent inset by the margins (canvas units).
Placement Inset(float left, float top, float right, float bottom) {
    // With anchors on opposite corners, the size is what is added to the parent's, so it is minus
    // the sum of the margins, and the offset moves the centre by half their difference. Margins of
    // 520 above and 190 below give -710 and 165: in a parent 1000 high, the box is 290 high with
    // its centre at 665, so it covers 520 to 810.
    return {{0.0f, 0.0f},
            {1.0f, 1.0f},
            {0.5f, 0.5f},
            {(left - right) * 0.5f, (top - bottom) * 0.5f},
            {-(left + right), -(top + bottom)}};
}

/// The stands: a slot per place of the room, each with the nickname and the tag under its model.
game::LobbyStands& BuildStands(engine::Engine& e, SceneObject& panel) {
    // The margins clear the neighbours in both layouts. Upright, the shared line ends at 448 + 64
    // = 512, above 520, and the status reaches 136 + 46 = 182 from the bottom, under 190.
    // Sideways, the line ends at 302 against 306, and START reaches 128 against 130.
    SceneObject& area =
        Placed(e, panel, "Stands", Inset(20.0f, 520.0f, 20.0f, 190.0f), Inset(20.0f, 306.0f, 20.0f, 130.0f));
    auto& stands = area.AddComponent<game::LobbyStands>();
    for (int i = 0; i < game::Config::PLAYERS_COUNT; ++i) {
        SceneObject& slot = e.CreateObject("Stand" + std::to_string(i), &area);
        // The slot gets no placement here, only its transform; the labels below are laid out
        // relative to it.
        slot.AddComponent<ui::RectTransform>();
        SceneObject& name = e.CreateObject("StandName" + std::to_string(i), &slot);
        name.AddComponent<ui::RectTransform>().Place({0.5f, 1.0f}, {0.0f, -36.0f}, {0.0f, 40.0f});
        // Place gives a single anchor point, so the anchors are spread over the slot's width after
        // it. The width then counts from the slot's: -8 makes the name 8 units narrower than its
        // slot, whatever that is.
        name.GetComponent<ui::RectTransform>()->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f}).sizeDelta.x = -8.0f;
        auto& nameText = AddText(name, "", 30.0f, palette::kCream, 3.0f);
        nameText.fitWidth = true;
        SceneObject& tag = e.CreateObject("StandTag" + std::to_string(i), &slot);
        // The tag takes the bottom 34 units of the slot, and the name starts 36 up, which leaves 2
        // between them.
        tag.AddComponent<ui::RectTransform>().Place({0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, 34.0f});
        tag.GetComponent<ui::RectTransform>()->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f}).sizeDelta.x = -8.0f;
        auto& tagText = AddText(tag, "", 26.0f, palette::kSun, 2.0f);
        tagText.fitWidth = true;
        // Spots are added in slot order, so spot i belongs to "Stand" i. Each slot starts hidden,
        // and none shows a player before the stands are given a list.
        stands.spots.push_back({&slot, &nameText, &tagText});
        slot.SetActive(false);
    }
    return stands;
}

// Builds the second panel and gives the lobby its texts, the START object and the roster callback.
// The lobby fills these in later, so the code, share, status and stand texts all start empty.
void BuildLobby(engine::Engine& e, SceneObject& canvas, game::FriendsLobby& lobby) {
    SceneObject& panel = Filled(e, canvas, "LobbyPanel");
    lobby.lobbyPanel = &panel;
    // The code with its caption, SHARE beside it, and what SHARE gave under both.
    SceneObject& code = Placed(e, panel, "CodePanel", At(0.0f, 0.0f, 30.0f, 300.0f, 410.0f, 140.0f),
                               At(0.5f, 0.0f, -165.0f, 128.0f, 400.0f, 136.0f));
    AddPanel(code, palette::kPanel, 0.2f);
    SceneObject& caption = e.CreateObject("CodeCaption", &code);
    caption.AddComponent<ui::RectTransform>().Place({0.5f, 0.0f}, {0.0f, 6.0f}, {380.0f, 34.0f});
    AddText(caption, "ROOM CODE", 28.0f, palette::kCream, 2.0f);
    SceneObject& codeLetters = e.CreateObject("Code", &code);
    // The top margin of 40 is where the caption ends, 6 + 34, so the large letters begin right
    // below it.
    codeLetters.AddComponent<ui::RectTransform>().Stretch(10.0f, 40.0f, 10.0f, 4.0f);
    auto& codeText = AddText(codeLetters, "", 92.0f, palette::kSun, 6.0f);
    codeText.fitWidth = true;
    lobby.codeText = &codeText;
    SceneObject& share = Placed(e, panel, "ShareButton", At(1.0f, 0.0f, -30.0f, 326.0f, 230.0f, 92.0f),
                                At(0.5f, 0.0f, 185.0f, 150.0f, 300.0f, 92.0f));
    OnClick(MakeButton(e, share, "SHARE", palette::kLeaf, 40.0f, ui::Shape::Star), lobby,
            [](game::FriendsLobby& l) { l.Share(); });
    // An address too long for a phone's line goes on a second one.
    SceneObject& shared = Placed(e, panel, "Shared", At(0.5f, 0.0f, 0.0f, 448.0f, 680.0f, 64.0f),
                                 At(0.5f, 0.0f, 0.0f, 266.0f, 900.0f, 36.0f));
    auto& sharedText = AddText(shared, "", 26.0f, palette::kCream, 2.0f);
    // Upright the box is 64 high, enough for two lines of size 26; sideways it is 900 wide but
    // only 36 high, meant for one line.
    sharedText.wrap = true;
    lobby.shareText = &sharedText;

    // Who is in, standing as their fighters.
    game::LobbyStands& stands = BuildStands(e, panel);
    engine::Ref<game::LobbyStands> shown(stands);
    // Turns the network roster into stands, in the roster's order, and replaces each identity
    // check with a flag. With two players, the first leading and the second being this one, the
    // flags for self and leader are false, true and then true, false. The list is built anew at
    // each call, so it must hold everyone present; an empty roster passes on an empty list.
    lobby.showRoster = [shown](const std::vector<game::net::LobbyEntry>& roster, netservice::PlayerId self,
                               netservice::PlayerId leader) {
        std::vector<game::LobbyStands::Stand> list;
        for (const game::net::LobbyEntry& entry : roster)
            list.push_back(
                {entry.player, entry.nickname, entry.look, entry.player == self, entry.player == leader});
        if (game::LobbyStands* s = shown.Get())
            s->Show(list);
    };

    // The state of the room, LEAVE and the leader's START along the bottom.
    SceneObject& status = Placed(e, panel, "Status", At(0.5f, 1.0f, 0.0f, -136.0f, 680.0f, 46.0f),
                                 At(0.5f, 1.0f, -100.0f, -48.0f, 540.0f, 50.0f));
    auto& statusText = AddText(status, "", 32.0f, palette::kCream, 2.0f);
    statusText.fitWidth = true;
    lobby.statusText = &statusText;
    SceneObject& start = Placed(e, panel, "StartButton", At(1.0f, 1.0f, -28.0f, -28.0f, 420.0f, 100.0f),
                                At(1.0f, 1.0f, -28.0f, -28.0f, 400.0f, 100.0f));
    OnClick(MakeButton(e, start, "START", palette::kSun, 52.0f, ui::Shape::Play), lobby,
            [](game::FriendsLobby& l) { l.Start(); });
    // The lobby gets the START object as well as its clicks; LEAVE below is joined by its listener
    // alone.
    lobby.startButton = &start;
    SceneObject& leave = Placed(e, panel, "LeaveButton", At(0.0f, 1.0f, 28.0f, -28.0f, 230.0f, 92.0f),
                                At(0.0f, 1.0f, 28.0f, -28.0f, 230.0f, 92.0f));
    OnClick(MakeButton(e, leave, "LEAVE", palette::kCoral, 40.0f, ui::Shape::ArrowLeft), lobby,
            [](game::FriendsLobby& l) { l.Leave(); });
}

// The lobby component must exist before the panels are built, because both builders write into its
// fields and their listeners refer to it. It is on an object of its own, apart from the panels, so
// hiding either panel leaves it active.
void BuildFriendsLobby(engine::Engine& e) {
    MakeStage(e, engine::Vec3(0.0f, -3.0f, 0.0f), 6.0f, 8.0f, 2.0f, false);
    SceneObject& canvas = MakeCanvas(e, "FriendsCanvas");
    MakeTitle(e, canvas, "FRIENDS");
    auto& lobby = e.CreateObject("FriendsLobby").AddComponent<game::FriendsLobby>();
    BuildChoose(e, canvas, lobby);
    BuildLobby(e, canvas, lobby);
    // Both panels fill the same canvas, so the room's one is hidden once built and the screen
    // opens on the choosing panel.
    if (SceneObject* panel = lobby.lobbyPanel.Get())
        panel->SetActive(false);
}

} // namespace

// Only stores the builder under the scene's name; the stage and widgets are made when the engine
// calls it.
void RegisterFriendsLobbyScene(engine::Engine& engine) {
    engine.Scenes().Register(game::match::kFriendsLobbyScene,
                             [](engine::Engine& e, engine::Scene&) { BuildFriendsLobby(e); });
}

} // namespace content::menus
