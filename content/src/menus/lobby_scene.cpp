// "FriendsLobby": the screen of playing with friends. A choosing panel (CREATE ROOM, a code field
// and JOIN ROOM, the message of a failed try, BACK) and the room's lobby (its code in large
// letters, SHARE, who is in, the state of the room, START for the leader, LEAVE). Both are laid out
// for a phone upright and a wide window.
#include "menu_kit.h"
#include "menu_scenes.h"

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "game/match/net_rules.h"
#include "game/net/friends_lobby.h"
#include "netservice/wire/room_code.h"

namespace content::menus {

namespace ui = engine::ui;
using engine::SceneObject;

namespace {

template <class F> void OnClick(ui::Button& button, game::FriendsLobby& lobby, F action) {
    engine::Ref<game::FriendsLobby> target(lobby);
    button.onClick.AddListener([target, action] {
        if (game::FriendsLobby* l = target.Get())
            action(*l);
    });
}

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
    input.characterLimit = static_cast<int>(netservice::kRoomCodeLength);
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
    OnClick(MakeButton(e, join, "JOIN ROOM", palette::kSky, 46.0f, ui::Shape::Star), lobby,
            [code](game::FriendsLobby& l) { l.JoinRoom(code ? code->GetText() : std::string()); });

    SceneObject& message = Placed(e, panel, "Message", At(0.5f, 0.0f, 0.0f, 870.0f, 680.0f, 70.0f),
                                  At(0.5f, 0.0f, 0.0f, 540.0f, 1000.0f, 70.0f));
    lobby.messageText = &AddText(message, "", 44.0f, palette::kCoral, 4.0f);
    MakeBackButton(e, panel);
}

void BuildLobby(engine::Engine& e, SceneObject& canvas, game::FriendsLobby& lobby) {
    SceneObject& panel = Filled(e, canvas, "LobbyPanel");
    lobby.lobbyPanel = &panel;
    SceneObject& caption = Placed(e, panel, "CodeCaption", At(0.5f, 0.0f, 0.0f, 310.0f, 600.0f, 44.0f),
                                  At(0.5f, 0.0f, -300.0f, 120.0f, 520.0f, 44.0f));
    AddText(caption, "ROOM CODE", 32.0f, palette::kCream, 2.0f);
    SceneObject& code = Placed(e, panel, "Code", At(0.5f, 0.0f, 0.0f, 354.0f, 620.0f, 150.0f),
                               At(0.5f, 0.0f, -300.0f, 164.0f, 520.0f, 150.0f));
    AddPanel(code, palette::kPanel, 0.2f);
    lobby.codeText = &AddText(code, "", 130.0f, palette::kSun, 6.0f);
    SceneObject& share = Placed(e, panel, "ShareButton", At(0.5f, 0.0f, 0.0f, 524.0f, 340.0f, 90.0f),
                                At(0.5f, 0.0f, -300.0f, 334.0f, 340.0f, 90.0f));
    OnClick(MakeButton(e, share, "SHARE", palette::kLeaf, 40.0f, ui::Shape::Star), lobby,
            [](game::FriendsLobby& l) { l.Share(); });
    SceneObject& shared = Placed(e, panel, "Shared", At(0.5f, 0.0f, 0.0f, 624.0f, 680.0f, 40.0f),
                                 At(0.5f, 0.0f, -300.0f, 434.0f, 560.0f, 40.0f));
    auto& sharedText = AddText(shared, "", 26.0f, palette::kCream, 2.0f);
    sharedText.fitWidth = true;
    lobby.shareText = &sharedText;

    SceneObject& roster = Placed(e, panel, "Roster", At(0.5f, 0.0f, 0.0f, 680.0f, 660.0f, 330.0f),
                                 At(0.5f, 0.0f, 300.0f, 120.0f, 580.0f, 330.0f));
    AddPanel(roster, palette::kPanel, 0.12f);
    SceneObject& heading = e.CreateObject("Heading", &roster);
    heading.AddComponent<ui::RectTransform>().Place({0.5f, 0.0f}, {0.0f, 12.0f}, {560.0f, 50.0f});
    AddText(heading, "PLAYERS", 36.0f, palette::kSun, 3.0f);
    SceneObject& names = e.CreateObject("Names", &roster);
    names.AddComponent<ui::RectTransform>().Stretch(24.0f, 70.0f, 24.0f, 12.0f);
    auto& namesText = AddText(names, "", 32.0f, palette::kCream, 2.0f);
    namesText.alignment = ui::TextAlign::UpperLeft;
    namesText.wrap = true;
    lobby.rosterText = &namesText;

    SceneObject& status = Placed(e, panel, "Status", At(0.5f, 0.0f, 0.0f, 1026.0f, 680.0f, 50.0f),
                                 At(0.5f, 0.0f, 300.0f, 466.0f, 600.0f, 50.0f));
    auto& statusText = AddText(status, "", 32.0f, palette::kCream, 2.0f);
    statusText.fitWidth = true;
    lobby.statusText = &statusText;
    SceneObject& start = Placed(e, panel, "StartButton", At(0.5f, 1.0f, 0.0f, -170.0f, 460.0f, 120.0f),
                                At(0.5f, 1.0f, 300.0f, -60.0f, 420.0f, 110.0f));
    OnClick(MakeButton(e, start, "START", palette::kSun, 56.0f, ui::Shape::Play), lobby,
            [](game::FriendsLobby& l) { l.Start(); });
    lobby.startButton = &start;
    SceneObject& leave = Placed(e, panel, "LeaveButton", At(0.0f, 1.0f, 28.0f, -28.0f, 210.0f, 92.0f),
                                At(0.0f, 1.0f, 28.0f, -28.0f, 210.0f, 92.0f));
    OnClick(MakeButton(e, leave, "LEAVE", palette::kCoral, 40.0f, ui::Shape::ArrowLeft), lobby,
            [](game::FriendsLobby& l) { l.Leave(); });
}

void BuildFriendsLobby(engine::Engine& e) {
    MakeStage(e, engine::Vec3(0.0f, -3.0f, 0.0f), 6.0f, 20.0f, 2.0f, false);
    SceneObject& canvas = MakeCanvas(e, "FriendsCanvas");
    MakeTitle(e, canvas, "FRIENDS");
    auto& lobby = e.CreateObject("FriendsLobby").AddComponent<game::FriendsLobby>();
    BuildChoose(e, canvas, lobby);
    BuildLobby(e, canvas, lobby);
    if (SceneObject* panel = lobby.lobbyPanel.Get())
        panel->SetActive(false);
}

} // namespace

void RegisterFriendsLobbyScene(engine::Engine& engine) {
    engine.Scenes().Register(game::match::kFriendsLobbyScene,
                             [](engine::Engine& e, engine::Scene&) { BuildFriendsLobby(e); });
}

} // namespace content::menus
