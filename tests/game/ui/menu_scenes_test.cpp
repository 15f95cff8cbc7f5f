// The real menu scenes, headless: every screen builds from the start-up scene, its buttons lead
// where they should (and Escape or a phone's back key leaves them), a purchase and a choice made
// through them land in the inventory, the
// nickname field replaces its default, refuses what the font cannot draw and counts to its limit,
// the gift shows what it paid and the coins their gain, a lone fighter's arrow says where more
// are, and the layout follows the screen's shape.
#include "content/register.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/app/friends_invite.h"
#include "game/app/game.h"
#include "game/match/net_rules.h"
#include "game/netview/net_session.h"
#include "game/progression/characters.h"
#include "game/progression/inventory.h"
#include "game/tools/headless_runner.h"
#include "game/ui/carousel_swipe.h"
#include "game/ui/gain_pop.h"
#include "game/ui/nick_prompt.h"
#include "game/ui/pause_menu.h"
#include "game/ui/searching_status.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class MenuScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::SetUpHeadlessEngine(h.engine);
        content::RegisterAll(h.engine);
        h.engine.Scenes().LoadNow(game::kStartupScene);
        ASSERT_TRUE(WaitFor(game::Game::MAIN_SCENE));
    }
    bool WaitFor(const char* scene) {
        return h.StepUntil([&] { return Loaded(scene) && !h.engine.Scenes().Busy(); }, 200);
    }
    bool Loaded(const char* scene) const { return h.engine.Scenes().GetSceneByName(scene) != nullptr; }
    /// Clicks the button named `name`; false when there is no live one.
    bool Click(const char* name) {
        engine::SceneObject* o = h.engine.FindObject(name);
        auto* button = o ? o->GetComponent<engine::ui::Button>() : nullptr;
        return button && button->Click();
    }
    bool Shown(const char* name) const {
        const engine::SceneObject* o = h.engine.FindObject(name);
        return o && o->ActiveInHierarchy();
    }
    std::string TextOf(const char* name) const {
        engine::SceneObject* o = h.engine.FindObject(name);
        auto* text = o ? o->GetComponent<engine::ui::Text>() : nullptr;
        return text ? text->GetText() : "<none>";
    }
    void Settle() { h.Step(100); } // 2 s: spins settle

    test::Harness h;
};

TEST_F(MenuScenesTest, EveryScreenOpensFromTheMainMenuAndLeadsBackByItsButtonOrTheBackKey) {
    const struct {
        const char* button;
        const char* scene;
    } screens[] = {{"ShopButton", "Shop"},
                   {"CharacterButton", "Character"},
                   {"OptionsButton", "Options"},
                   {"SingleplayerButton", "Playground"}};
    for (const engine::KeyCode back :
         {engine::KeyCode(0), game::PauseMenu::kEscapeKey, game::PauseMenu::kBackKey})
        for (const auto& s : screens) {
            SCOPED_TRACE(testing::Message() << s.scene << " key " << back);
            ASSERT_TRUE(Click(s.button));
            ASSERT_TRUE(WaitFor(s.scene));
            Settle();
            if (back == 0)
                ASSERT_TRUE(Click("BackButton"));
            else
                h.engine.AddSystem<test::PressOnce>(back); // a key, or the browser's back gesture
            ASSERT_TRUE(WaitFor(game::Game::MAIN_SCENE));
            if (back != 0)
                h.engine.GetInput().KeyUp(back);
        }
    EXPECT_EQ(game::Game::Instance->ChosenSceneMode(), "Singleplayer");
    // On the main menu the key leaves nothing.
    h.engine.AddSystem<test::PressOnce>(game::PauseMenu::kEscapeKey);
    h.Step(20);
    EXPECT_TRUE(Loaded(game::Game::MAIN_SCENE));
}

TEST_F(MenuScenesTest,
       WithNoRelayToReachTheMultiplayerButtonEndsOnTheNoConnectionScreenWhichRetriesAndLeadsBack) {
    game::net::RelayAddress nowhere; // a loopback port nobody listens on
    nowhere.embeddedDefault = false;
    nowhere.port = 9; // discard: no relay answers there
    nowhere.connectTimeoutMs = 200;
    game::net::NetSession::Of(h.engine).SetRelay(nowhere);
    game::Inventory::Instance->SetChosenPlayerNickName("Ann"); // a named player is not asked for one
    ASSERT_TRUE(Click("MultiplayerButton"));
    ASSERT_TRUE(WaitFor(game::Game::SEARCHING_PLAYERS));
    EXPECT_EQ(game::Game::Instance->ChosenSceneMode(), "Multiplayer");
    // The connection attempt runs on the wall clock. Meanwhile the screen says it is connecting,
    // never that it searches, and shows no count of players.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int looked = 0;
    while (!Loaded(game::Game::NOCONNECTION_SCENE) && std::chrono::steady_clock::now() < end) {
        h.Step();
        if (const auto* status = h.engine.FindObjectOfType<game::SearchingStatus>()) {
            EXPECT_EQ(status->heading->GetText(), game::SearchingStatus::kConnecting);
            EXPECT_FALSE(status->count->ActiveSelf());
            ++looked;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(looked, 0);
    ASSERT_TRUE(WaitFor(game::Game::NOCONNECTION_SCENE));
    // RETRY tries again, and with the relay still away ends here again.
    ASSERT_TRUE(Click("RetryButton"));
    ASSERT_TRUE(WaitFor(game::Game::SEARCHING_PLAYERS));
    for (const auto again = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         !Loaded(game::Game::NOCONNECTION_SCENE) && std::chrono::steady_clock::now() < again;) {
        h.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(WaitFor(game::Game::NOCONNECTION_SCENE));
    ASSERT_TRUE(Click("MainMenuButton"));
    ASSERT_TRUE(WaitFor(game::Game::MAIN_SCENE));
}

TEST_F(MenuScenesTest, ABullBoughtInTheStoreAndChosenOnTheFightersScreenIsTheFighterToPlay) {
    // The reference is taken once and used after the change to the shop, so it relies on the
    // inventory outliving scene loads.
    game::Inventory& inventory = *game::Inventory::Instance;
    ASSERT_TRUE(Click("ShopButton"));
    ASSERT_TRUE(WaitFor("Shop"));
    Settle();
    ASSERT_TRUE(Click("NextButton"));
    Settle();
    EXPECT_EQ(TextOf("NameLabel"), "BULL");
    ASSERT_TRUE(Click("GetButton"));
    // The purchase is checked from both sides: the balance left after paying and the ownership of
    // fighter 1.
    EXPECT_EQ(inventory.Coins(), 90);
    EXPECT_TRUE(inventory.IsCharacterAvailable(1));
    EXPECT_EQ(game::Characters::Instance->ChosenCharacterIndex(), 0) << "the store only shows";

    ASSERT_TRUE(Click("BackButton"));
    ASSERT_TRUE(WaitFor(game::Game::MAIN_SCENE));
    ASSERT_TRUE(Click("CharacterButton"));
    ASSERT_TRUE(WaitFor("Character"));
    Settle();
    ASSERT_TRUE(Click("NextButton"));
    Settle();
    EXPECT_EQ(TextOf("NameLabel"), "BULL");
    // No confirming button is pressed here: stepping to an owned fighter is what chooses it. With
    // no style picked, the path ends in the normal look.
    EXPECT_EQ(game::Characters::Instance->GetPlayerTemplate(), "Characters/BULL_Normal");
}

TEST_F(MenuScenesTest, TheLayoutFollowsTheScreensShape) {
    auto* ui = engine::ui::FindUiSystem(h.engine);
    ASSERT_NE(ui, nullptr);
    // The rectangle is looked up anew on each call, so it gives the place after the latest size
    // change and frame.
    const auto playRect = [&] {
        return h.engine.FindObject("SingleplayerButton")
            ->GetComponent<engine::ui::RectTransform>()
            ->ScreenRect();
    };
    ui->SetScreenSize({1280.0f, 720.0f});
    h.Step();
    const engine::ui::Rect landscape = playRect();
    EXPECT_LT(landscape.Center().x, 640.0f) << "play sits on the left of a wide screen";
    ui->SetScreenSize({720.0f, 1280.0f});
    h.Step();
    const engine::ui::Rect portrait = playRect();
    EXPECT_NEAR(portrait.Center().x, 360.0f, 1.0f) << "and in the middle of a tall one";
    // The left and top edges are checked for both shapes; the right and bottom limits below are
    // for the tall screen.
    for (const engine::ui::Rect& r : {landscape, portrait}) {
        EXPECT_GE(r.min.x, 0.0f);
        EXPECT_GE(r.min.y, 0.0f);
    }
    EXPECT_LE(portrait.max.x, 720.0f);
    EXPECT_LE(portrait.max.y, 1280.0f);
}

TEST_F(MenuScenesTest, TheSelectedTabStaysTallWhenTheScreenTurns) {
    ASSERT_TRUE(Click("ShopButton"));
    ASSERT_TRUE(WaitFor("Shop"));
    h.Step(); // first ticks
    const auto height = [&](const char* tab) {
        return h.engine.FindObject(tab)->GetComponent<engine::ui::RectTransform>()->Height();
    };
    // The selected tab is 120 high and an unselected one 100. Turning the screen must not put the
    // selected tab back to 100.
    EXPECT_FLOAT_EQ(height("CharacterTab"), 120.0f);
    engine::ui::FindUiSystem(h.engine)->SetScreenSize({720.0f, 1280.0f});
    h.Step();
    EXPECT_FLOAT_EQ(height("CharacterTab"), 120.0f);
    EXPECT_FLOAT_EQ(height("SkinTab"), 100.0f);
}

TEST_F(MenuScenesTest,
       TheNicknameFieldShowsTheDefaultAsAPlaceholderRefusesWhatTheFontLacksAndCountsToItsLimit) {
    h.Step(2);
    auto* field = h.engine.FindObject("NickInput")->GetComponent<engine::ui::InputField>();
    auto& ui = *engine::ui::FindUiSystem(h.engine);
    ASSERT_EQ(field->GetText(), "") << "a first start shows the stored default as the placeholder";
    EXPECT_EQ(field->placeholder, game::Inventory::kDefaultNick);
    EXPECT_EQ(game::Inventory::Instance->ChosenPlayerNickName(), game::Inventory::kDefaultNick);
    ui.Tap(field->Object().GetComponent<engine::ui::RectTransform>()->ScreenRect().Center());
    ASSERT_TRUE(field->IsFocused());
    ui.QueueText("\xf0\x9f\x90\xbb"); // an emoji: refused
    h.Step();
    EXPECT_EQ(game::Inventory::Instance->ChosenPlayerNickName(), game::Inventory::kDefaultNick);
    ui.QueueText("Ann\xf0\x9f\x8e\x89"); // the emoji goes
    h.Step();
    EXPECT_EQ(game::Inventory::Instance->ChosenPlayerNickName(), "Ann");
    ui.QueueText("abcdefghijklmnopq");
    h.Step();
    EXPECT_EQ(field->GetText(), "Annabcdefghijklm");
    EXPECT_EQ(field->CountLabel(), "16 / 16");
    // A soft keyboard's edit arrives as the page input's whole text, through the same checks.
    field->ReplaceText("Zo\xf0\x9f\x90\xbb\x07"
                       "e"); // an emoji and a control character go
    EXPECT_EQ(game::Inventory::Instance->ChosenPlayerNickName(), "Zoe");
    field->ReplaceText("");
    EXPECT_EQ(game::Inventory::Instance->ChosenPlayerNickName(), game::Inventory::kDefaultNick)
        << "an emptied field is the default again";
}

// A player without a name who goes ONLINE is asked for one first: the card holds a suggestion
// that one tap accepts; a typed name is taken as typed; a named player goes straight online.
TEST_F(MenuScenesTest, OnlineAsksAPlayerWithoutANameForOneWithASuggestionOneTapAccepts) {
    h.Step(2);
    ASSERT_FALSE(Shown("NickPrompt"));
    ASSERT_TRUE(Click("MultiplayerButton"));
    h.Step();
    ASSERT_TRUE(Shown("NickPrompt")) << "the default name is no name";
    auto* field = h.engine.FindObject("PromptNickInput")->GetComponent<engine::ui::InputField>();
    const std::string suggestion = field->GetText();
    EXPECT_FALSE(game::NickPrompt::NeedsName(suggestion)) << suggestion;
    EXPECT_LE(engine::CountCodePoints(suggestion), size_t(game::Inventory::kNickCharacterLimit));
    ASSERT_TRUE(Click("PromptBackButton"));
    h.Step();
    EXPECT_FALSE(Shown("NickPrompt"));
    EXPECT_EQ(game::Inventory::Instance->ChosenPlayerNickName(), game::Inventory::kDefaultNick);

    ASSERT_TRUE(Click("MultiplayerButton"));
    h.Step();
    field->SetText("Kim");
    ASSERT_TRUE(Click("PromptGoButton"));
    EXPECT_EQ(game::Inventory::Instance->ChosenPlayerNickName(), "Kim");
    EXPECT_EQ(h.engine.FindObject("NickInput")->GetComponent<engine::ui::InputField>()->GetText(), "Kim");
    ASSERT_TRUE(WaitFor(game::Game::SEARCHING_PLAYERS)) << "then online";
}

// FRIENDS and a link to a friends' room ask a player without a name for one first, as ONLINE
// does; BACK stays on the menu, and the accepted suggestion leads into the lobby.
TEST_F(MenuScenesTest, FriendsAndARoomLinkAskAPlayerWithoutANameBeforeTheLobby) {
    h.Step(2);
    ASSERT_TRUE(Click("FriendsButton"));
    h.Step();
    ASSERT_TRUE(Shown("NickPrompt"));
    ASSERT_TRUE(Click("PromptBackButton"));
    h.Step(5);
    EXPECT_FALSE(Shown("NickPrompt"));
    EXPECT_FALSE(Loaded(game::match::kFriendsLobbyScene)) << "BACK is not a name";

    game::FriendsInvite::Of(h.engine).Set("ABCDE"); // as ?room=ABCDE or --room opens the game
    h.engine.Scenes().Load(game::Game::MAIN_SCENE, engine::LoadMode::Replace);
    ASSERT_TRUE(WaitFor(game::Game::MAIN_SCENE));
    h.Step(2);
    ASSERT_TRUE(Shown("NickPrompt")) << "the link waits for a name";
    EXPECT_FALSE(Loaded(game::match::kFriendsLobbyScene));
    ASSERT_TRUE(Click("PromptGoButton"));
    EXPECT_FALSE(game::NickPrompt::NeedsName(game::Inventory::Instance->ChosenPlayerNickName()));
    ASSERT_TRUE(WaitFor(game::match::kFriendsLobbyScene)) << "then the room's lobby";
}

TEST_F(MenuScenesTest, TheGiftShowsWhatItPaidAndTheCoinsTheirGainForAMoment) {
    h.Step(2);
    // The balance is read before the click, so the check needs no fixed starting sum, just the
    // gain of 25.
    const int32_t before = game::Inventory::Instance->Coins();
    ASSERT_TRUE(Click("GiftButton"));
    h.Step(2);
    EXPECT_EQ(game::Inventory::Instance->Coins(), before + 25);
    EXPECT_EQ(TextOf("GiftLabel"), "+25");
    game::GainPop* coins = nullptr;
    // Several pops may exist, so the kind and the active state pick out the one that shows coins.
    for (game::GainPop* pop : h.engine.FindObjectsOfType<game::GainPop>())
        if (pop->kind == game::GainPop::Kind::Coins && pop->Object().ActiveInHierarchy())
            coins = pop;
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->Shown(), 25);
    EXPECT_EQ(coins->Object().GetComponent<engine::ui::Text>()->GetText(), "+25");
    h.Step(150); // 3 s
    EXPECT_EQ(coins->Shown(), 0);
    EXPECT_EQ(coins->Object().GetComponent<engine::ui::Text>()->GetText(), "");
    EXPECT_NE(TextOf("GiftLabel"), "+25") << "back to the countdown";
    // The balance falls here, and the pop must react to gains alone: it stays at 0 and does not
    // show a negative number.
    game::Inventory::Instance->RemoveCoins(10);
    h.Step(2);
    EXPECT_EQ(coins->Shown(), 0) << "spending shows nothing";
}

TEST_F(MenuScenesTest, WithOneFighterOwnedTheArrowSaysTheStoreHasMore) {
    ASSERT_TRUE(Click("CharacterButton"));
    ASSERT_TRUE(WaitFor(game::Game::CHARACTER_SCREEN));
    Settle();
    EXPECT_EQ(TextOf("Hint"), "YOUR FIGHTER IN THE NEXT MATCH");
    ASSERT_TRUE(Click("NextButton"));
    // A single frame is enough, as the hint changes on the press itself with no spin to wait for.
    h.Step();
    EXPECT_EQ(TextOf("Hint"), "MORE FIGHTERS IN THE STORE");
}

/// A finger pressed at `from` in the next frame's input step, moved to `to` and lifted in the one
/// after.
class SwipeOnce : public engine::EngineSystem {
public:
    SwipeOnce(engine::Vec2 from, engine::Vec2 to) : m_from(from), m_to(to) {}
    void OnInput(engine::Engine& engine) override {
        if (m_step == 0)
            engine.GetInput().PointerDown(m_from);
        else if (m_step == 1)
            engine.GetInput().PointerUp(m_to);
        ++m_step;
    }

private:
    engine::Vec2 m_from, m_to;
    int m_step = 0;
};

// A sideways swipe over the stage steps the carousel as its arrows do: to the left the next
// item, to the right back; a short, a slow or a mostly upright drag steps nothing.
TEST_F(MenuScenesTest, ASwipeOverTheStageStepsTheCarouselAndOtherDragsDoNot) {
    game::CarouselSwipe judge;
    const struct {
        engine::Vec2 from, to;
        double seconds;
        int step;
    } cases[] = {{{700, 400}, {400, 420}, 0.3, 1},
                 {{400, 400}, {700, 380}, 0.3, -1},
                 {{700, 400}, {650, 400}, 0.3, 0},
                 {{700, 400}, {400, 400}, 2.0, 0},
                 {{700, 200}, {550, 600}, 0.3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(judge.Judge(c.from, c.to, c.seconds, 720.0f), c.step) << c.from.x << " -> " << c.to.x;

    ASSERT_TRUE(Click("ShopButton"));
    ASSERT_TRUE(WaitFor("Shop"));
    Settle();
    const std::string first = TextOf("NameLabel");
    h.engine.AddSystem<SwipeOnce>(engine::Vec2(760.0f, 360.0f), engine::Vec2(460.0f, 370.0f));
    Settle();
    const std::string second = TextOf("NameLabel");
    EXPECT_NE(second, first) << "a swipe to the left shows the next item";
    h.engine.AddSystem<SwipeOnce>(engine::Vec2(460.0f, 360.0f), engine::Vec2(760.0f, 350.0f));
    Settle();
    EXPECT_EQ(TextOf("NameLabel"), first) << "and one to the right the one before";
}

} // namespace
