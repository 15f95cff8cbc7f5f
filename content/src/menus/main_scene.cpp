// The menu scene "Main": the player's fighter on its pedestal, the game's title, the nickname
// field, the single-player and multiplayer buttons, the ways to the store, the fighters and the
// options, the coin and XP counters and the timed-reward gift.
#include "menu_kit.h"
#include "menu_scenes.h"

#include "engine/core/engine.h"
#include "engine/ui/font_glyphs.h"
#include "engine/ui/ui.h"
#include "game/app/game.h"
#include "game/progression/characters.h"
#include "game/progression/inventory.h"
#include "game/ui/ad_interstitial.h"
#include "game/ui/balance_label.h"
#include "game/ui/carousel_parts.h"
#include "game/ui/gain_pop.h"
#include "game/ui/main_menu.h"
#include "game/ui/menu_stage.h"
#include "game/ui/nick_prompt.h"
#include "game/ui/reward_gift.h"

namespace content::menus {

namespace ui = engine::ui;
using engine::SceneObject;

namespace {

/// Coins or XP with its icon, in a pill.
/// The gift button: a wrapped present (a box with a lid, a ribbon and a bow) on a round face, so it
/// reads as a gift beside the star of the XP counter.
ui::Button& MakeGiftButton(engine::Engine& e, SceneObject& object) {
    auto& face = object.AddComponent<ui::Image>();
    face.SetPicture(ui::Picture::Icon(ui::Shape::Circle));
    face.color = palette::kSun;
    face.outlineWidth = 4.0f;
    face.outlineColor = palette::kInk;
    auto& button = object.AddComponent<ui::Button>();
    SceneObject& icon = e.CreateObject("Icon", &object);
    // The insets run left, top, right, bottom, so on the 150 x 150 button the picture gets 82 x 86
    // units inside the round face.
    icon.AddComponent<ui::RectTransform>().Stretch(34.0f, 30.0f, 34.0f, 34.0f);
    // Each part is placed by its corners in the icon's square (0..1) and hangs from the part it
    // is drawn over, so the parts read as one picture: box > lid > ribbon > bows.
    struct Part {
        engine::Vec2 from, to;
    };
    // Both rectangles are given in the icon's square, and the lambda converts `at` into anchors of
    // the parent. That keeps the table of parts below in one coordinate system although the
    // objects are nested. The parent's rectangle must have a width and height above zero, since
    // both are divided by.
    const auto part = [&](const char* name, SceneObject& parent, Part parentPart, Part at, bool ring,
                          ui::Color color, float outline) -> SceneObject& {
        const engine::Vec2 size = parentPart.to - parentPart.from;
        SceneObject& o = e.CreateObject(name, &parent);
        // Anchors may leave 0..1, which lets a child stick out of its parent. The lid in the box
        // gives x from (0.0 - 0.1) / 0.8 = -0.125 to (1.0 - 0.1) / 0.8 = 1.125, so it overhangs
        // the box on both sides. The zero sizeDelta makes the rectangle exactly what the anchors
        // span.
        o.AddComponent<ui::RectTransform>()
            .SetAnchors((at.from - parentPart.from) / size, (at.to - parentPart.from) / size)
            .sizeDelta = {0.0f, 0.0f};
        auto& image = o.AddComponent<ui::Image>();
        // A ring ignores the rounding rule. Among the others, a part with an outline gets soft
        // corners and a part without one gets square corners, so the ribbon runs straight to the
        // edges of the lid and box.
        image.SetPicture(ring ? ui::Picture::Icon(ui::Shape::Ring)
                              : ui::Picture::Rounded(outline > 0.0f ? 0.18f : 0.0f));
        if (ring)
            image.picture.rounding = 0.28f;
        image.color = color;
        image.outlineWidth = outline;
        image.outlineColor = palette::kInk;
        // The parts lie over the button's face, so they are left out of hit testing and a press on
        // the present reaches the face.
        image.raycastTarget = false;
        return o;
    };
    const ui::Color ribbon = palette::kCream;
    const Part square{{0.0f, 0.0f}, {1.0f, 1.0f}};
    // The lid ends at 0.46 while the box starts at 0.42, so the lid covers the box's upper edge
    // and no gap shows between them.
    const Part boxAt{{0.1f, 0.42f}, {0.9f, 1.0f}}, lidAt{{0.0f, 0.26f}, {1.0f, 0.46f}},
        ribbonAt{{0.42f, 0.26f}, {0.58f, 1.0f}};
    SceneObject& box = part("Box", icon, square, boxAt, false, palette::kCoral, 3.0f);
    SceneObject& lid = part("Lid", box, boxAt, lidAt, false, palette::kCoral, 3.0f);
    // The ribbon hangs from the lid but runs down over the box as well: its lower anchor is (1.0 -
    // 0.26) / 0.2 = 3.7 lid heights.
    SceneObject& band = part("Ribbon", lid, lidAt, ribbonAt, false, ribbon, 0.0f);
    // The two loops mirror each other about x = 0.5, where they meet above the middle of the
    // ribbon. Moving one means moving the other by the same amount.
    part("BowLeft", band, ribbonAt, {{0.18f, 0.0f}, {0.5f, 0.3f}}, true, ribbon, 0.0f);
    part("BowRight", band, ribbonAt, {{0.5f, 0.0f}, {0.82f, 0.3f}}, true, ribbon, 0.0f);
    return button;
}

// `name` serves as the pill's object name, as the second argument of its icon picture and, with
// "Value" added, as the name of the number's object. Both texts start empty, and the component
// beside each of them is told by `kind` which balance it belongs to.
void Counter(engine::Engine& e, SceneObject& canvas, const char* name, ui::Shape icon, ui::Color tint,
             game::BalanceLabel::Kind kind, const Placement& portrait, const Placement& landscape) {
    SceneObject& pill = Placed(e, canvas, name, portrait, landscape);
    AddPanel(pill, palette::kPanel, 0.5f);
    SceneObject& picture = e.CreateObject("Icon", &pill);
    picture.AddComponent<ui::RectTransform>().Place({0.0f, 0.5f}, {10.0f, 0.0f}, {48.0f, 48.0f});
    auto& image = picture.AddComponent<ui::Image>();
    image.SetPicture(ui::Picture::Icon(icon, name));
    image.color = tint;
    image.preserveAspect = true;
    SceneObject& value = e.CreateObject(std::string(name) + "Value", &pill);
    // The icon covers 10 to 58 units from the left, so the number starts at 66 with a gap of 8. On
    // a 200 unit pill that leaves 122 units for the digits.
    value.AddComponent<ui::RectTransform>().Stretch(66.0f, 0.0f, 12.0f, 0.0f);
    AddText(value, "", 38.0f).alignment = ui::TextAlign::MiddleLeft;
    value.AddComponent<game::BalanceLabel>().kind = kind;
    // The "+25" of a gain, beside the pill on the side with room.
    const auto beside = [](bool right) {
        // Filled in by hand because At takes no pivot, and here the pivot lies on the side
        // opposite the anchor. With `right`, the label's left edge sits 10 units beyond the pill's
        // right edge; otherwise its right edge sits 10 units before the pill's left edge.
        Placement p;
        p.anchorMin = p.anchorMax = {right ? 1.0f : 0.0f, 0.5f};
        p.pivot = {right ? 0.0f : 1.0f, 0.5f};
        p.position = {right ? 10.0f : -10.0f, 0.0f};
        p.size = {150.0f, 50.0f};
        return p;
    };
    // The coin pill is anchored at x = 0 in portrait, so its gain goes to the right. The XP pill
    // is anchored at x = 1, where a 150 unit label on the right would leave the screen, so it goes
    // to the left. In landscape both pills stand at the left edge and have room on the right.
    const bool rightInPortrait = portrait.anchorMin.x < 0.5f;
    SceneObject& gain = Placed(e, pill, "Gain", beside(rightInPortrait), beside(true));
    AddText(gain, "", 36.0f, tint, 3.0f).alignment =
        rightInPortrait ? ui::TextAlign::MiddleLeft : ui::TextAlign::MiddleRight;
    // The two components have separate enums, so the kind is translated here. Whatever is not
    // Coins becomes XP, which a third kind of balance would have to change.
    gain.AddComponent<game::GainPop>().kind =
        kind == game::BalanceLabel::Kind::Coins ? game::GainPop::Kind::Coins : game::GainPop::Kind::XP;
}

/// The card that asks a player without a name for one before going online (game::NickPrompt),
/// over everything else of the menu.
game::NickPrompt& AddNickPrompt(engine::Engine& e, SceneObject& canvas) {
    SceneObject& panel = e.CreateObject("NickPrompt", &canvas);
    panel.AddComponent<ui::RectTransform>().Stretch();
    panel.AddComponent<ui::Image>().color = ui::Color(0.0f, 0.0f, 0.0f, 0.55f); // keeps presses off the menu
    // The prompt receives its panel, field and three buttons through pointers, and no click
    // listeners are added here. A new control on the card needs a field of its own in the
    // component.
    auto& prompt = panel.AddComponent<game::NickPrompt>();
    prompt.panel = &panel;
    SceneObject& card = Placed(e, panel, "Card", At(0.5f, 0.5f, 0.0f, 0.0f, 640.0f, 600.0f),
                               At(0.5f, 0.5f, 0.0f, 0.0f, 700.0f, 520.0f));
    AddPanel(card, palette::kPanel, 0.12f);
    SceneObject& heading = Placed(e, card, "Heading", At(0.5f, 0.0f, 0.0f, 28.0f, 580.0f, 80.0f));
    AddText(heading, "PICK A NAME", 56.0f, palette::kSun, 5.0f).fitWidth = true;
    SceneObject& hint = Placed(e, card, "Hint", At(0.5f, 0.0f, 0.0f, 108.0f, 580.0f, 44.0f));
    AddText(hint, "THE OTHERS SEE IT ONLINE", 28.0f, palette::kCream, 2.0f).fitWidth = true;

    // The field and the star button share a line. In portrait they cover 30 to 470 and 490 to 610
    // of the card's 640 units, in landscape 30 to 530 and 550 to 670 of 700, so the gap is 20 in
    // both.
    SceneObject& row = Placed(e, card, "PromptNickRow", At(0.0f, 0.0f, 30.0f, 168.0f, 440.0f, 96.0f),
                              At(0.0f, 0.0f, 30.0f, 164.0f, 500.0f, 96.0f));
    AddPanel(row, palette::kCream, 0.4f, 4.0f);
    auto& field = row.AddComponent<ui::InputField>();
    // Placeholder, accepted characters and length limit match those of the menu's own nickname
    // field, so a name is held to the same rules wherever it is typed. Change them in both places.
    field.placeholder = game::Inventory::kDefaultNick;
    field.acceptCharacter = ui::FontDraws;
    field.characterLimit = game::Inventory::kNickCharacterLimit;
    field.fontSize = 40.0f;
    field.padding = 20.0f;
    field.alignment = ui::TextAlign::MiddleCenter;
    // From here on the object is found as "PromptNickInput", no longer under the name it was
    // created with.
    row.SetName("PromptNickInput");
    prompt.field = &field;
    SceneObject& another =
        Placed(e, card, "PromptAnotherButton", At(1.0f, 0.0f, -30.0f, 168.0f, 120.0f, 96.0f),
               At(1.0f, 0.0f, -30.0f, 164.0f, 120.0f, 96.0f));
    prompt.anotherButton = &MakeIconButton(e, another, ui::Shape::Star, palette::kGrape);

    // In portrait this button stands above BACK, with 14 units between them. The landscape card is
    // lower, so the two stand side by side: BACK covers x 30 to 250 and this one 290 to 670.
    SceneObject& go = Placed(e, card, "PromptGoButton", At(0.5f, 1.0f, 0.0f, -130.0f, 460.0f, 110.0f),
                             At(0.5f, 1.0f, 130.0f, -40.0f, 380.0f, 110.0f));
    prompt.goButton = &MakeButton(e, go, "GO ONLINE", palette::kSky, 46.0f, ui::Shape::Play);
    SceneObject& back = Placed(e, card, "PromptBackButton", At(0.5f, 1.0f, 0.0f, -20.0f, 300.0f, 96.0f),
                               At(0.0f, 1.0f, 30.0f, -40.0f, 220.0f, 110.0f));
    prompt.backButton = &MakeButton(e, back, "BACK", palette::kCoral, 40.0f, ui::Shape::ArrowLeft);
    return prompt;
}

// In the placements below, the first is for portrait and the second for landscape. Offsets count
// right and down from the anchor, so what hangs from the bottom or right edge has negative ones.
// The menu component is created before the widgets and gets a pointer to each control it drives.
void BuildMain(engine::Engine& e) {
    game::AdInterstitial::Ensure(e);

    // The chosen fighter on its pedestal.
    const Stage stage = MakeStage(e, engine::Vec3(0.0f), 2.7f, 10.0f, 1.75f);
    // Used without a null check, since MakeStage puts a MenuStage on the camera it returns.
    auto* framing = stage.camera->GetComponent<game::MenuStage>();
    framing->portraitRise = 0.07f;
    framing->landscapeRise = -0.06f;
    // Without a catalogue, with an empty template path or when instantiating yields null, the
    // pedestal stays empty and the rest of the menu is still built.
    if (game::Characters::Instance) {
        const std::string look = game::Characters::Instance->GetPlayerTemplate();
        if (SceneObject* model = look.empty() ? nullptr : e.Instantiate(look)) {
            game::carousel::PlaceModel(*model, stage.holder, 0.3f);
            game::carousel::DisableCollider(*model);
        }
    }

    SceneObject& canvas = MakeCanvas(e, "MainCanvas");
    auto& menu = canvas.AddComponent<game::MainMenu>();

    // On a 720 unit wide portrait screen the title nearly fills the width, so it starts at 88,
    // below the counters that end at 82. In landscape it covers x 290 to 990, clear of the
    // counters, and can move up.
    SceneObject& title = Placed(e, canvas, "Title", At(0.5f, 0.0f, 0.0f, 88.0f, 700.0f, 110.0f),
                                At(0.5f, 0.0f, 0.0f, 24.0f, 700.0f, 110.0f));
    auto& titleText = AddText(title, "SPLASHBRAWL", 84.0f, palette::kSun, 6.0f);
    (void)titleText;

    Counter(e, canvas, "Coins", ui::Shape::Coin, ui::ColorFromBytes(255, 205, 60),
            game::BalanceLabel::Kind::Coins, At(0.0f, 0.0f, 24.0f, 20.0f, 200.0f, 62.0f),
            At(0.0f, 0.0f, 24.0f, 20.0f, 200.0f, 62.0f));
    // In landscape XP moves under the coins, 10 units below their pill, which leaves the right
    // side to the nickname.
    Counter(e, canvas, "XP", ui::Shape::Star, ui::ColorFromBytes(120, 220, 255), game::BalanceLabel::Kind::XP,
            At(1.0f, 0.0f, -24.0f, 20.0f, 200.0f, 62.0f), At(0.0f, 0.0f, 24.0f, 92.0f, 200.0f, 62.0f));

    // Nickname.
    SceneObject& nickRow = Placed(e, canvas, "NickRow", At(0.5f, 0.0f, 0.0f, 224.0f, 520.0f, 90.0f),
                                  At(1.0f, 0.0f, -30.0f, 142.0f, 400.0f, 88.0f));
    AddPanel(nickRow, palette::kCream, 0.4f, 4.0f);
    auto& nick = nickRow.AddComponent<ui::InputField>();
    nick.placeholder = game::Inventory::kDefaultNick; // the stored default shows only as this
    nick.acceptCharacter = ui::FontDraws;             // no "?" for a glyph the font lacks
    nick.characterLimit = game::Inventory::kNickCharacterLimit;
    nick.showCount = true;
    nick.countScale = 0.68f; // readable on a small phone
    nick.fontSize = 38.0f;
    nick.padding = 24.0f;
    nick.minFitScale = 0.65f; // readable on a small phone; a longer text scrolls inside the field
    nick.alignment = ui::TextAlign::MiddleCenter;
    nickRow.SetName("NickInput");
    SceneObject& nickCaption = Placed(e, canvas, "NickCaption", At(0.5f, 0.0f, 0.0f, 184.0f, 520.0f, 40.0f),
                                      At(1.0f, 0.0f, -30.0f, 98.0f, 400.0f, 40.0f));
    AddText(nickCaption, "NICKNAME", 28.0f, palette::kCream, 2.0f);
    menu.nickInput = &nick;

    // Play buttons.
    SceneObject& single =
        Placed(e, canvas, "SingleplayerButton", At(0.5f, 1.0f, 0.0f, -380.0f, 540.0f, 130.0f),
               At(0.0f, 1.0f, 40.0f, -200.0f, 400.0f, 124.0f));
    menu.singleplayerButton = &MakeButton(e, single, "PLAY", palette::kSun, 64.0f, ui::Shape::Play);
    SceneObject& multi =
        Placed(e, canvas, "MultiplayerButton", At(0.5f, 1.0f, -146.0f, -256.0f, 284.0f, 96.0f),
               At(0.0f, 1.0f, 40.0f, -84.0f, 400.0f, 96.0f));
    menu.multiplayerButton = &MakeButton(e, multi, "ONLINE", palette::kSky, 44.0f, ui::Shape::Star);
    SceneObject& friends = Placed(e, canvas, "FriendsButton", At(0.5f, 1.0f, 146.0f, -256.0f, 284.0f, 96.0f),
                                  At(0.0f, 1.0f, 470.0f, -84.0f, 300.0f, 96.0f));
    menu.friendsButton = &MakeButton(e, friends, "FRIENDS", palette::kGrape, 40.0f);
    // Where phones open the game while this copy hosts a LAN game; empty otherwise.
    SceneObject& lan = Placed(e, canvas, "LanAddress", At(0.5f, 1.0f, 0.0f, -212.0f, 700.0f, 40.0f),
                              At(0.5f, 1.0f, 0.0f, -24.0f, 700.0f, 40.0f));
    menu.lanAddressText = &AddText(lan, "", 26.0f, palette::kCream, 2.0f);

    // The other screens.
    SceneObject& shop = Placed(e, canvas, "ShopButton", At(0.0f, 1.0f, 24.0f, -110.0f, 212.0f, 96.0f),
                               At(1.0f, 1.0f, -40.0f, -316.0f, 300.0f, 96.0f));
    menu.shopButton = &MakeButton(e, shop, "STORE", palette::kLeaf, 38.0f, ui::Shape::Coin);
    SceneObject& fighters = Placed(e, canvas, "CharacterButton", At(0.5f, 1.0f, 0.0f, -110.0f, 236.0f, 96.0f),
                                   At(1.0f, 1.0f, -40.0f, -200.0f, 300.0f, 96.0f));
    menu.characterButton = &MakeButton(e, fighters, "FIGHTERS", palette::kGrape, 36.0f);
    SceneObject& options = Placed(e, canvas, "OptionsButton", At(1.0f, 1.0f, -24.0f, -110.0f, 212.0f, 96.0f),
                                  At(1.0f, 1.0f, -40.0f, -84.0f, 300.0f, 96.0f));
    menu.optionsButton = &MakeButton(e, options, "OPTIONS", palette::kCoral, 36.0f);

    // The gift.
    SceneObject& gift = Placed(e, canvas, "GiftButton", At(1.0f, 0.0f, -24.0f, 340.0f, 150.0f, 150.0f),
                               At(0.0f, 0.0f, 40.0f, 186.0f, 150.0f, 150.0f));
    auto& giftButton = MakeGiftButton(e, gift);
    SceneObject& giftLabel = e.CreateObject("GiftLabel", &gift);
    // The label hangs from the button's bottom edge and reaches 26 units below it, so its upper 18
    // units overlap the button.
    giftLabel.AddComponent<ui::RectTransform>().Place({0.5f, 1.0f}, {0.0f, 26.0f}, {220.0f, 44.0f});
    auto& giftText = AddText(giftLabel, "", 30.0f);
    auto& reward = gift.AddComponent<game::RewardGift>();
    reward.button = &giftButton;
    reward.label = &giftText;

    // Kept last so that the prompt and its dark backdrop lie over the widgets created before it.
    menu.nickPrompt = &AddNickPrompt(e, canvas);
}

} // namespace

// Registering builds nothing; it hands over the builder. The lambda captures nothing and uses the
// engine it is given, so it does not depend on this call's arguments.
void RegisterMainScene(engine::Engine& engine) {
    engine.Scenes().Register(game::Game::MAIN_SCENE, [](engine::Engine& e, engine::Scene&) { BuildMain(e); });
}

} // namespace content::menus
