// Store carousels: stepping with wrap-around, the spin lock, the look of items not owned (their own
// colours, a lock and the price) and owned (OWNED, no price), purchases against the coin balance and
// what a refused one shows, the style tab of a character not owned, and boosts that can be bought
// only once, each with its line of text.
#include "game/ui/purchase_refusal.h"
#include "game/ui/shop_categories.h"
#include "menu_world.h"

#include <gtest/gtest.h>

namespace {

using namespace menutest;

// Runs the store's three carousels headlessly, pressing their buttons and reading back widgets,
// models and the inventory. Open builds the scene and fills this struct with raw pointers to the
// scene's objects, so they are null before Open and good only while that scene is loaded. The
// three carousels write to the same labels, icons and buttons, so a check on a widget speaks for
// the carousel whose tab is selected. Clicks travel through the real buttons and toggles, and
// purchases land in the inventory that MenuWorld's start-up scene created.
struct ShopScreen {
    SharedWidgets w;
    engine::SceneObject* tabs[3] = {};
    game::ShopCategoryCharacter* character = nullptr;
    game::ShopCategorySkin* skin = nullptr;
    game::ShopCategoryBoost* boost = nullptr;
    game::PurchaseRefusal* refusal = nullptr;
};

// GoogleTest builds a new fixture for each test, so the start-up scene in MenuWorld has run before
// the test body. Each test then calls Open itself, because the spin setting and the list of boosts
// differ between tests.
class ShopTest : public ::testing::Test {
protected:
    // Without animate a step swaps the model within the click, and with it the swap is delayed and
    // a spin follows. The boost models may be any registered templates; their number decides
    // whether the boost carousel has anything to step through.
    void Open(bool animate = false,
              std::vector<std::string> boostModels = {ModelPath(0, 1), ModelPath(0, 2)}) {
        world.h.LoadScene("Shop", [this, animate, boostModels](engine::Engine& e, engine::Scene&) {
            engine::SceneObject& panel = e.CreateObject("Panel");
            screen.w = BuildShared(e, panel);
            engine::SceneObject& tabs = e.CreateObject("Tabs", &panel);
            auto& group = tabs.AddComponent<engine::ui::ToggleGroup>();
            const char* names[] = {"CharacterTab", "SkinTab", "BoostTab"};
            // Tab 0 starts selected, so after Open the character carousel is the active one.
            for (int i = 0; i < 3; ++i)
                screen.tabs[i] = &BuildTab(e, tabs, names[i], group, i == 0);
            screen.character = &screen.tabs[0]->AddComponent<game::ShopCategoryCharacter>();
            screen.skin = &screen.tabs[1]->AddComponent<game::ShopCategorySkin>();
            screen.boost = &screen.tabs[2]->AddComponent<game::ShopCategoryBoost>();
            screen.boost->templates = boostModels;
            // Fields are filled in the same builder call that adds the components, so no frame
            // runs with a carousel half wired.
            Wire(*screen.character, animate);
            Wire(*screen.skin, animate);
            Wire(*screen.boost, animate);
            // The listener runs for the tab that is left as well as for the one selected. It drops
            // the toggle's new value, so the carousel has to find out for itself which of the two
            // happened.
            BindTab(*screen.tabs[0], *screen.character);
            BindTab(*screen.tabs[1], *screen.skin);
            BindTab(*screen.tabs[2], *screen.boost);
            // The buy button's face and words, as the store builds them.
            screen.w.get->AddComponent<engine::ui::Image>().color = engine::ui::ColorFromBytes(88, 204, 96);
            e.CreateObject("Label", screen.w.get).AddComponent<engine::ui::Text>().SetText("BUY");
            screen.refusal = &panel.AddComponent<game::PurchaseRefusal>();
            // The refusal works on the very price label and buy button the carousels use, so it
            // has to put back what it changes.
            screen.refusal->price = screen.w.price;
            screen.refusal->action = screen.w.get;
        });
        world.h.Step();
    }
    // Every carousel gets the same widget pointers and the same holder. Two active at once would
    // overwrite each other's text and stand two models on one spot.
    void Wire(game::Carousel& c, bool animate) {
        c.instanceHolder = screen.w.holder;
        c.buttonPrevious = screen.w.previous;
        c.buttonNext = screen.w.next;
        c.nameLabel = screen.w.name;
        c.priceLabel = screen.w.price;
        c.getButton = screen.w.get;
        c.checkedIcon = screen.w.check;
        c.lockIcon = screen.w.lock;
        c.priceIcon = screen.w.priceIcon;
        c.descriptionLabel = screen.w.description;
        c.canAnimate = animate;
    }
    // Clicks the toggle rather than calling the carousel, so the group switches the old tab off
    // and the BindTab listeners run. The frame after it lets the change take effect before any
    // check.
    void SelectTab(int index) {
        screen.tabs[index]->GetComponent<engine::ui::Toggle>()->Click();
        world.h.Step();
    }
    // Child 0 is the mesh object that RegisterTemplates puts under each fighter. The carousel must
    // have a model at the time of the call, since a null instance is not handled.
    engine::Vec4 ShownTint(const game::Carousel& c) const {
        return c.instance->Child(0)->GetComponent<engine::render::MeshRenderer>()->GetMaterial().GetColor();
    }
    bool GetShown() const { return screen.w.get->ActiveInHierarchy(); }
    bool CheckShown() const { return screen.w.check->ActiveInHierarchy(); }
    bool LockShown() const { return screen.w.lock->ActiveInHierarchy(); }
    // The coin icon is a child of the price label, so this reads the icon's own flag, whatever the
    // state of its parents.
    bool CoinShown() const { return screen.w.priceIcon->ActiveSelf(); }
    // The reference points into the label's own text, so it follows later changes; copy it to
    // compare before and after.
    const std::string& GetLabel() const {
        return screen.w.get->FindChild("Label")->GetComponent<engine::ui::Text>()->GetText();
    }
    bool ClickGet() { return screen.w.get->GetComponent<engine::ui::Button>()->Click(); }

    // Owns the engine that the pointers in screen lead into.
    MenuWorld world;
    ShopScreen screen;
};

TEST_F(ShopTest, StepsWrapAroundBothWaysAndShowTheItemsNamePriceAndModel) {
    Open();
    game::ShopCategoryCharacter& c = *screen.character;
    ASSERT_TRUE(c.isActive);
    EXPECT_EQ(c.itemIndex, 0);
    EXPECT_EQ(screen.w.name->GetText(), "BEAR");
    EXPECT_EQ(c.instance->TemplateName(), ModelPath(0, 0));
    EXPECT_EQ(c.instance->Parent(), screen.w.holder);

    // Nine characters give the indices 0 to 8, so one step back from 0 lands on 8.
    screen.w.previous->Click();
    EXPECT_EQ(c.itemIndex, 8);
    EXPECT_EQ(screen.w.name->GetText(), "RONNY");
    EXPECT_EQ(screen.w.price->GetText(), "40");
    EXPECT_EQ(world.characters().CharacterIndex(), 8) << "the store remembers the character it shows";
    EXPECT_EQ(c.instance->TemplateName(), ModelPath(8, 0));

    screen.w.next->Click();
    EXPECT_EQ(c.itemIndex, 0);
    EXPECT_EQ(c.instance->TemplateName(), ModelPath(0, 0));
    // Models are counted a frame after the click, when the replaced one has been cleared away.
    // Each fighter template holds one MeshRenderer, so the count of renderers is the count of
    // models.
    world.h.Step();
    EXPECT_EQ(world.h.engine.FindObjectsOfType<engine::render::MeshRenderer>().size(), 1u)
        << "the replaced model is gone";
}

TEST_F(ShopTest, ItemsNotOwnedShowInColourWithALockAndPriceAndOwnedOnesSayOwned) {
    Open();
    game::ShopCategoryCharacter& c = *screen.character;
    EXPECT_EQ(ShownTint(c), ModelTint(0));
    EXPECT_FALSE(GetShown()) << "BEAR is owned from the start";
    EXPECT_TRUE(CheckShown());
    EXPECT_FALSE(LockShown());
    EXPECT_EQ(screen.w.price->GetText(), game::Shop::kOwned);
    EXPECT_FALSE(CoinShown()) << "no price for an owned item";

    screen.w.next->Click();
    // Tints differ by character: red is 0.2 for character 0 and 0.2 + 0.05 = 0.25 for character 1.
    // The check therefore also proves that the model changed.
    EXPECT_EQ(ShownTint(c), ModelTint(1)) << "its own colours, not a silhouette";
    EXPECT_TRUE(GetShown());
    EXPECT_FALSE(CheckShown());
    EXPECT_TRUE(LockShown());
    EXPECT_EQ(screen.w.price->GetText(), "10");
    EXPECT_TRUE(CoinShown());
    EXPECT_EQ(screen.w.description->GetText(), "") << "fighters need no line";
}

TEST_F(ShopTest, StepsPressedWhileTheSpinRunsAreIgnoredUntilItSettles) {
    Open(/*animate=*/true);
    game::ShopCategoryCharacter& c = *screen.character;
    const engine::SceneObject* before = c.instance.Get();
    screen.w.next->Click();
    // The index moves with the click itself; the model follows later. Until then itemIndex and
    // instance describe different items.
    EXPECT_TRUE(c.isSpawning);
    EXPECT_EQ(c.instance.Get(), before) << "the swap waits 0.2 s";
    screen.w.next->Click();
    screen.w.previous->Click();
    EXPECT_EQ(c.itemIndex, 1);

    world.h.Step(12); // 0.24 s: the swap has happened, the spin goes on
    EXPECT_EQ(c.instance->TemplateName(), ModelPath(1, 0));
    EXPECT_TRUE(c.isSpawning);
    // The lock covers the whole spin, not just the wait for the swap: an accepted click here would
    // move the index to 2.
    screen.w.next->Click();
    EXPECT_EQ(c.itemIndex, 1);

    ASSERT_TRUE(world.StepUntil([&] { return !c.isSpawning; }, 5.0f)) << "the spin settles";
    EXPECT_NEAR(c.instance->LocalEulerAngles().y, 180.0f, 1.0f);
    EXPECT_FLOAT_EQ(c.currentRotationSpeed, 10.0f);
    EXPECT_FLOAT_EQ(c.rotationTime, 30.0f);
    EXPECT_TRUE(c.turnUp);
    screen.w.next->Click();
    EXPECT_EQ(c.itemIndex, 2);
}

TEST_F(ShopTest, BuyingNeedsAtLeastThePriceInCoins) {
    // The rows share one inventory and run in order. Coins are set afresh for each row, but
    // purchases stay, so BULL must be refused in the first row to be still for sale in the third.
    struct Case {
        int character;
        int coins;
        bool bought;
        int coinsAfter;
    };
    const Case cases[] = {
        {1, 9, false, 9},   // BULL costs 10: one coin short
        {3, 10, false, 10}, // GINGER costs 20
        {1, 10, true, 0},   // exactly enough for BULL
        {8, 100, true, 60}, // RONNY costs 40
    };
    Open();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.character);
        world.inventory().SetCoins(k.coins);
        // Steps forward only and relies on the wrap-around: from GINGER at 3 back to BULL at 1
        // takes seven clicks, through 8 and 0. An index outside 0 to 8 would never be reached.
        while (screen.character->itemIndex != k.character)
            screen.w.next->Click();
        // An owned character hides the button, so this stops the test if a row names one that was
        // already bought.
        ASSERT_TRUE(GetShown());
        ClickGet();
        EXPECT_EQ(world.inventory().Coins(), k.coinsAfter);
        EXPECT_EQ(world.inventory().IsCharacterAvailable(k.character), k.bought);
        // No frame is stepped after the click, so the widgets must be refreshed as part of the
        // purchase itself.
        EXPECT_EQ(GetShown(), !k.bought);
        EXPECT_EQ(CheckShown(), k.bought);
        EXPECT_EQ(LockShown(), !k.bought);
        EXPECT_EQ(screen.w.price->GetText(),
                  k.bought ? game::Shop::kOwned
                           : std::to_string(game::ShopCategoryCharacter::kPrices[k.character]));
        EXPECT_EQ(ShownTint(*screen.character), ModelTint(k.character));
    }
    const auto* bull = world.inventory().GetPurchasedCharacterSet(1);
    ASSERT_NE(bull, nullptr);
    EXPECT_EQ(bull->skins, std::vector<int32_t>{0}) << "a character comes with its normal style";
}

TEST_F(ShopTest, TheStyleTabOfACharacterNotOwnedOffersNothingToBuy) {
    Open();
    for (int i = 0; i < 5; ++i)
        screen.w.next->Click(); // KITTY, not owned
    SelectTab(1);
    game::ShopCategorySkin& s = *screen.skin;
    ASSERT_TRUE(s.isActive);
    EXPECT_FALSE(screen.character->isActive);
    EXPECT_EQ(s.itemIndex, 0);
    EXPECT_EQ(s.instance->TemplateName(), ModelPath(5, 0));
    EXPECT_EQ(ShownTint(s), ModelTint(5));
    EXPECT_FALSE(GetShown());
    EXPECT_FALSE(CheckShown());
    EXPECT_TRUE(LockShown());
    EXPECT_EQ(screen.w.price->GetText(), "BUY KITTY FIRST") << "no price of 0 for its normal style";
    EXPECT_FALSE(CoinShown());

    screen.w.next->Click();
    EXPECT_EQ(s.instance->TemplateName(), ModelPath(5, 1));
    EXPECT_EQ(screen.w.name->GetText(), "CLOTHED");
    EXPECT_FALSE(GetShown());
    const int coins = world.inventory().Coins();
    // The button is hidden, so the purchase is requested directly: hiding the button must not be
    // the one thing that prevents the sale.
    s.OnGet();
    EXPECT_EQ(world.inventory().Coins(), coins);
    EXPECT_FALSE(world.inventory().IsSkinAvailable(5, 1));
}

TEST_F(ShopTest, SwitchingTabsResetsTheOldCarouselAndStartsTheNewOneAfresh) {
    Open();
    screen.w.next->Click(); // BULL
    SelectTab(1);
    EXPECT_EQ(screen.character->instance.Get(), nullptr);
    // The carousel's own index goes back to 0, while the character last shown stays remembered in
    // Characters. That remembered index picks the styles here and the starting point when the tab
    // is selected again.
    EXPECT_EQ(screen.character->itemIndex, 0);
    EXPECT_EQ(screen.skin->instance->TemplateName(), ModelPath(1, 0)) << "styles of the character last shown";
    screen.w.next->Click();
    screen.w.next->Click();
    EXPECT_EQ(world.characters().StyleIndex(), 2);

    SelectTab(0);
    EXPECT_FALSE(screen.skin->isActive);
    EXPECT_EQ(screen.skin->itemIndex, 0);
    EXPECT_EQ(screen.character->itemIndex, 1) << "the character carousel starts at the character last shown";
    // Only the selected tab's carousel answers the shared buttons.
    screen.w.next->Click();
    EXPECT_EQ(screen.character->itemIndex, 2);
    EXPECT_EQ(screen.skin->itemIndex, 0);
}

TEST_F(ShopTest, ATabLeftDuringTheDelayedSwapShowsNoModelOfItsOwnLater) {
    Open(/*animate=*/true);
    screen.w.next->Click(); // BULL, swapped in 0.2 s
    SelectTab(1);
    // 25 frames at 50 Hz are 0.5 s, well past the 0.2 s delay, so a swap still pending from the
    // old tab would have put its model on the holder by now.
    world.h.Step(25); // past the swap delay
    EXPECT_EQ(screen.character->instance.Get(), nullptr);
    EXPECT_EQ(world.h.engine.FindObjectsOfType<engine::render::MeshRenderer>().size(), 1u)
        << "only the style tab's model stands on the holder";
    EXPECT_EQ(world.characters().CharacterIndex(), 1) << "the styles shown stay BULL's";

    SelectTab(0);
    // The tab was left in mid-spin, when the lock was on. If leaving did not clear it, the
    // carousel would ignore every later step.
    EXPECT_FALSE(screen.character->isSpawning) << "steps are live again on the tab's return";
    screen.w.next->Click();
    EXPECT_EQ(screen.character->itemIndex, 2);
}

TEST_F(ShopTest, StylesBoughtOutOfOrderKeepTheirPurchaseOrder) {
    Open();
    world.inventory().SetCoins(100);
    SelectTab(1);
    // Steps forward to the style and buys it. With four styles, going from 3 to 1 wraps through 0
    // in two clicks.
    const auto buy = [&](int style) {
        while (screen.skin->itemIndex != style)
            screen.w.next->Click();
        ClickGet();
    };
    buy(3);
    buy(1);
    EXPECT_EQ(world.inventory().Coins(), 100 - 30 - 10);
    // Style 0 came with the character, then 3 and 1 were appended as bought; a sorted list would
    // read 0, 1, 3.
    EXPECT_EQ(world.inventory().GetPurchasedCharacterSet(0)->skins, (std::vector<int32_t>{0, 3, 1}));
    EXPECT_EQ(ShownTint(*screen.skin), ModelTint(0)) << "a bought style gets its own colours back";
}

TEST_F(ShopTest, ABoostIsBoughtOnceAndACarouselOfOneItemHidesItsStepButtons) {
    Open(false, {ModelPath(2, 0)});
    world.inventory().SetCoins(50);
    SelectTab(2);
    EXPECT_FALSE(screen.w.next->Object().ActiveSelf());
    EXPECT_FALSE(screen.w.previous->Object().ActiveSelf());
    EXPECT_EQ(screen.w.name->GetText(), "BOOST") << "names show in capitals";
    EXPECT_EQ(screen.w.description->GetText(), game::ShopCategoryBoost::kDescriptions[0]);
    ClickGet();
    EXPECT_EQ(world.inventory().Coins(), 30);
    EXPECT_TRUE(world.inventory().IsBoostAvailable(0));
    EXPECT_FALSE(GetShown());
    // The boost cost 20 of the 50 coins, and the 30 left would pay for another. Ownership, not a
    // lack of coins, has to stop this second sale.
    screen.boost->OnGet();
    EXPECT_EQ(world.inventory().Coins(), 30) << "an owned boost is not sold again";

    SelectTab(0);
    EXPECT_TRUE(screen.w.next->Object().ActiveSelf()) << "the next carousel shows the buttons again";
}

TEST_F(ShopTest, ARefusedPurchaseSaysNotEnoughCoinsAndShakesThePriceThenLooksAsBefore) {
    Open();
    world.inventory().SetCoins(9);
    screen.w.next->Click(); // BULL, 10 coins
    auto* face = screen.w.get->GetComponent<engine::ui::Image>();
    const engine::ui::Color green = face->color;
    // BuildShared gives the price label no rectangle, so the test adds one before the click; the
    // shake is read from its anchoredPosition.
    auto* priceRect = &screen.w.price->Object().AddComponent<engine::ui::RectTransform>();
    const engine::Vec2 home = priceRect->anchoredPosition;

    ClickGet();
    EXPECT_EQ(world.inventory().Coins(), 9);
    EXPECT_FALSE(world.inventory().IsCharacterAvailable(1));
    EXPECT_TRUE(screen.refusal->Showing());
    EXPECT_EQ(GetLabel(), game::PurchaseRefusal::kMessage);
    EXPECT_NE(face->color, green) << "the button no longer looks ready";
    // Keeps the largest sideways offset over all the frames, because a shaking label passes
    // through its home position and a single sample could read close to zero.
    float widest = 0.0f;
    for (int i = 0; i < 20; ++i) { // the first 0.4 s
        world.h.Step();
        widest = std::max(widest, std::abs(priceRect->anchoredPosition.x - home.x));
        EXPECT_EQ(priceRect->anchoredPosition.y, home.y);
    }
    EXPECT_GT(widest, 4.0f) << "the price shakes";

    // Waits up to 150 more frames for the message to end, then expects the exact position and
    // colour saved before the click, so that repeated refusals cannot make the label drift.
    ASSERT_TRUE(world.StepUntil([&] { return !screen.refusal->Showing(); }, 3.0f));
    EXPECT_EQ(GetLabel(), "BUY");
    EXPECT_EQ(face->color, green);
    EXPECT_EQ(priceRect->anchoredPosition, home);

    // With the coins, the same button buys and shows nothing of the kind.
    world.inventory().SetCoins(10);
    ClickGet();
    EXPECT_TRUE(world.inventory().IsCharacterAvailable(1));
    EXPECT_FALSE(screen.refusal->Showing());
}

} // namespace
