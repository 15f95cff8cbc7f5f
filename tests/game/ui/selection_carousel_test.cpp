// Character selection and arena carousels: owned items only, the chosen indices they write, the
// order of styles bought out of order, and arenas that unlock by XP.
#include "game/ui/character_categories.h"
#include "game/ui/playground_category.h"
#include "menu_world.h"

#include <gtest/gtest.h>

namespace {

using namespace menutest;

// Opens a character screen whose two tabs share one model holder, two step buttons and one name
// label. The tests put owned characters, skins and the chosen indices into `world` before Open,
// then drive the shared buttons and read back both the carousels and the stored choice.
class CharacterScreenTest : public ::testing::Test {
protected:
    // Builds the scene inside the load callback and then runs one frame, so the carousels are up
    // before a test reads them. The character tab starts selected. The pointers below are null
    // until this has run.
    void Open() {
        world.h.LoadScene("Character", [this](engine::Engine& e, engine::Scene&) {
            engine::SceneObject& panel = e.CreateObject("Panel");
            w = BuildShared(e, panel);
            engine::SceneObject& tabs = e.CreateObject("Tabs", &panel);
            auto& group = tabs.AddComponent<engine::ui::ToggleGroup>();
            tab[0] = &BuildTab(e, tabs, "CharacterTab", group, true);
            tab[1] = &BuildTab(e, tabs, "SkinTab", group, false);
            character = &tab[0]->AddComponent<game::CharacterCategoryCharacter>();
            skin = &tab[1]->AddComponent<game::CharacterCategorySkin>();
            // The element type is spelled out because the two pointers have different types, and a
            // plain braced list of them would not compile in a range-for.
            for (game::Carousel* c : std::initializer_list<game::Carousel*>{character, skin}) {
                c->instanceHolder = w.holder;
                c->buttonPrevious = w.previous;
                c->buttonNext = w.next;
                c->nameLabel = w.name;
            }
            BindTab(*tab[0], *character);
            BindTab(*tab[1], *skin);
        });
        world.h.Step();
    }
    void SelectStyles() {
        // The click goes through the toggle, as a player's would, and the extra frame lets the tab
        // change take effect before anything is checked.
        tab[1]->GetComponent<engine::ui::Toggle>()->Click();
        world.h.Step();
    }
    // The template path names both the character and the style, so one comparison with ModelPath
    // checks the two together. The carousel must have a model up.
    std::string Shown(const game::Carousel& c) const { return c.instance->TemplateName(); }
    /// The models a carousel lists, in its order.
    static std::vector<std::string> Listed(const game::Carousel& c) {
        std::vector<std::string> models;
        for (const game::CarouselItem& item : c.items)
            models.push_back(item.model);
        return models;
    }

    MenuWorld world;
    SharedWidgets w;
    // Index 0 is the character tab and index 1 the style tab.
    engine::SceneObject* tab[2] = {};
    game::CharacterCategoryCharacter* character = nullptr;
    game::CharacterCategorySkin* skin = nullptr;
};

TEST_F(CharacterScreenTest, WithOnlyBearOwnedTheButtonsStayAndStepOntoTheSameItem) {
    Open();
    EXPECT_TRUE(w.next->Object().ActiveSelf());
    EXPECT_EQ(Shown(*character), ModelPath(0, 0));
    // With one owned item the step wraps onto itself: the index goes from 0 back to 0.
    w.next->Click();
    EXPECT_EQ(character->itemIndex, 0);
    EXPECT_EQ(Shown(*character), ModelPath(0, 0));
    EXPECT_EQ(w.name->GetText(), "BEAR");
}

TEST_F(CharacterScreenTest, OpensOnTheChosenFighterAndAStepChoosesTheNextOwnedOneInItsNormalStyle) {
    // BEAR is owned from the start, so the owned list is now BEAR, KITTY. Character 5 must be
    // owned before it is chosen here, or the screen would have no such item to open on.
    world.inventory().AddCharacter(5, 0);
    world.inventory().AddSkin(5, 2);
    world.characters().SetChosenCharacterIndex(5);
    world.characters().SetChosenStyleIndex(2);
    Open();
    // itemIndex is a place in the owned list, not a character number: character 5 is the second
    // one owned, so it stands at 1.
    EXPECT_EQ(character->itemIndex, 1);
    EXPECT_EQ(Shown(*character), ModelPath(5, 2)) << "KITTY in the chosen ninja style";
    EXPECT_EQ(w.name->GetText(), "KITTY");

    w.next->Click(); // wraps from KITTY to BEAR
    EXPECT_EQ(Shown(*character), ModelPath(0, 0));
    // A step writes both the chosen character and the one last shown, and sets the style to 0.
    EXPECT_EQ(world.characters().ChosenCharacterIndex(), 0);
    EXPECT_EQ(world.characters().CharacterIndex(), 0);
    EXPECT_EQ(world.characters().ChosenStyleIndex(), 0);
    w.previous->Click();
    EXPECT_EQ(world.characters().ChosenCharacterIndex(), 5);
    // Style 2 is still owned, yet coming back to KITTY shows style 0: a step to a character does
    // not bring back the style chosen for it earlier.
    EXPECT_EQ(Shown(*character), ModelPath(5, 0));
}

TEST_F(CharacterScreenTest, StylesAreListedInPurchaseOrderAndWrapAround) {
    world.inventory().AddSkin(0, 3); // zombie first
    world.inventory().AddSkin(0, 1); // then clothed
    Open();
    SelectStyles();
    ASSERT_TRUE(skin->isActive);
    // The normal style comes with the character and so leads the list; the bought ones follow as
    // 3, 1 and are not sorted by number.
    EXPECT_EQ(Listed(*skin), (std::vector<std::string>{ModelPath(0, 0), ModelPath(0, 3), ModelPath(0, 1)}));
    // Both lists start with what shows before the first click, so three clicks give four entries
    // and the last one proves the wrap to the start.
    std::vector<std::string> labels = {w.name->GetText()};
    std::vector<int32_t> chosen = {world.characters().ChosenStyleIndex()};
    for (int i = 0; i < 3; ++i) {
        w.next->Click();
        labels.push_back(w.name->GetText());
        chosen.push_back(world.characters().ChosenStyleIndex());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"NORMAL", "ZOMBIE", "CLOTHED", "NORMAL"}));
    // The stored choice is the style's number, not its place: the item at place 1 writes 3 and the
    // one at place 2 writes 1.
    EXPECT_EQ(chosen, (std::vector<int32_t>{0, 3, 1, 0}));
    // From place 0 a step back wraps to place 2, the style bought last.
    w.previous->Click();
    EXPECT_EQ(Shown(*skin), ModelPath(0, 1));
}

TEST_F(CharacterScreenTest, TheStyleTabAlwaysListsTheCharacterChosenLast) {
    world.inventory().AddCharacter(2, 0);
    world.inventory().AddSkin(2, 2);
    Open();
    w.next->Click(); // BUNNY
    SelectStyles();
    // The list follows the character picked a moment ago on the other tab, not the one that was
    // chosen when the screen opened.
    EXPECT_EQ(Listed(*skin), (std::vector<std::string>{ModelPath(2, 0), ModelPath(2, 2)}));
    // Moves from place 0 to place 1, which holds style 2 because style 1 was never bought.
    w.next->Click();
    EXPECT_EQ(Shown(*skin), ModelPath(2, 2));
    EXPECT_EQ(world.characters().ChosenStyleIndex(), 2);
    EXPECT_EQ(world.characters().GetPlayerTemplate(), ModelPath(2, 2)) << "the match spawns the choice";
}

class ArenaScreenTest : public ::testing::Test {
protected:
    // Builds a screen with the arena tab alone, already selected. Unlike the character screen it
    // also wires the price label, the get button and the check icon, which show whether an arena
    // is locked. A second call loads the scene again and overwrites `w` and `arenas`, while
    // `world` keeps its state.
    void Open() {
        world.h.LoadScene("Playground", [this](engine::Engine& e, engine::Scene&) {
            engine::SceneObject& panel = e.CreateObject("Panel");
            w = BuildShared(e, panel);
            engine::SceneObject& tabs = e.CreateObject("Tabs", &panel);
            auto& group = tabs.AddComponent<engine::ui::ToggleGroup>();
            engine::SceneObject& tab = BuildTab(e, tabs, "ArenaTab", group, true);
            arenas = &tab.AddComponent<game::PlaygroundCategory>();
            arenas->instanceHolder = w.holder;
            arenas->buttonPrevious = w.previous;
            arenas->buttonNext = w.next;
            arenas->nameLabel = w.name;
            arenas->priceLabel = w.price;
            arenas->getButton = w.get;
            arenas->checkedIcon = w.check;
        });
        world.h.Step();
    }
    // The colour sits on the preview's child 0; child 1 is the stand, which has no say in the lock
    // tint.
    engine::Vec4 Tint() const {
        return arenas->instance->Child(0)
            ->GetComponent<engine::render::MeshRenderer>()
            ->GetMaterial()
            .GetColor();
    }

    MenuWorld world;
    SharedWidgets w;
    game::PlaygroundCategory* arenas = nullptr;
};

TEST_F(ArenaScreenTest, ALockedArenaIsDarkShowsItsProgressAndLeavesTheChosenArena) {
    Open(); // first run: 10 XP
    EXPECT_EQ(w.name->GetText(), "DISCORD");
    EXPECT_TRUE(w.get->ActiveInHierarchy());
    EXPECT_FALSE(w.price->Object().ActiveSelf());
    EXPECT_FALSE(arenas->instance->Child(1)->ActiveSelf()) << "the preview's stand is hidden";

    w.next->Click();
    EXPECT_EQ(w.name->GetText(), "MORTIS");
    // The label sets the 10 XP of a first run against the 200 that arena 1 asks for.
    EXPECT_EQ(w.price->GetText(), "10 / 200 XP");
    EXPECT_TRUE(w.price->Object().ActiveSelf());
    EXPECT_FALSE(w.get->ActiveInHierarchy());
    EXPECT_FALSE(w.check->ActiveInHierarchy());
    EXPECT_EQ(Tint(), ArenaDark(1));
    // Looking at a locked arena must not choose it, so the stored ID stays at the last unlocked
    // one.
    EXPECT_EQ(world.director().ChosenPlaygroundID(), 0);
}

TEST_F(ArenaScreenTest, AnArenaUnlocksOnlyAboveItsThreshold) {
    struct Case {
        int xp;
        bool unlocked;
    };
    // The two values sit on either side of the limit: exactly 200 XP is still locked and 201 opens
    // the arena.
    for (const Case k : {Case{200, false}, Case{201, true}}) {
        SCOPED_TRACE(k.xp);
        world.inventory().SetXP(k.xp);
        // Puts the choice back to arena 0, so that the ID checked below can only come from this
        // case's own step.
        world.director().SetChosenPlaygroundID(0);
        Open();
        w.next->Click();
        EXPECT_EQ(world.inventory().IsPlaygroundAvailable(1), k.unlocked);
        EXPECT_EQ(w.get->ActiveInHierarchy(), k.unlocked);
        EXPECT_EQ(world.director().ChosenPlaygroundID(), k.unlocked ? 1 : 0);
        EXPECT_EQ(Tint(), k.unlocked ? ArenaColor(1) : ArenaDark(1));
    }
}

TEST_F(ArenaScreenTest, StepsWrapBetweenTheFirstAndTheLastArena) {
    Open();
    w.previous->Click();
    EXPECT_EQ(w.name->GetText(), "PYROFUZE");
    EXPECT_EQ(arenas->instance->TemplateName(), PreviewPath(5));
    // The scale belongs to the arena shown: 0.03 for the last and 0.04 for the first, so it has to
    // be set afresh with each new preview.
    EXPECT_FLOAT_EQ(arenas->instance->LocalScale().x, 0.03f);
    w.next->Click();
    EXPECT_EQ(w.name->GetText(), "DISCORD");
    EXPECT_FLOAT_EQ(arenas->instance->LocalScale().x, 0.04f);
}

TEST_F(ArenaScreenTest, TheSpinOfATiltedPreviewSettlesAndFreesTheSteps) {
    Open();
    // Switched on after Open, so that the step below swaps its preview with a spin.
    arenas->canAnimate = true;
    w.next->Click();
    EXPECT_TRUE(arenas->isSpawning);
    ASSERT_TRUE(world.StepUntil([&] { return !arenas->isSpawning; }, 5.0f));
    // A turn about the preview's own forward axis leaves that axis where it is. Comparing the axis
    // alone therefore checks the tilt and accepts whatever angle the spin ends at. Both vectors
    // have length 1, so their dot product is 1 when they line up, and 0.001 less allows about 2.6
    // degrees.
    const engine::Vec3 axis = arenas->instance->Rotation() * engine::kForward;
    const engine::Vec3 placed = engine::QuatFromEuler({-90.0f, 0.0f, 0.0f}) * engine::kForward;
    EXPECT_NEAR(glm::dot(axis, placed), 1.0f, 1e-3f) << "the preview keeps its tilt while it spins";
}

TEST(ArenaCanvasTest, EveryArenaShownBecomesTheChosenOneWithoutLocks) {
    // The canvas needs no shared widgets: its steps are called directly, and only the stored
    // choice and the preview are looked at.
    MenuWorld world;
    game::PlaygroundCanvas* canvas = nullptr;
    world.h.LoadScene("Playground", [&](engine::Engine& e, engine::Scene&) {
        canvas = &e.CreateObject("Preview").AddComponent<game::PlaygroundCanvas>();
    });
    world.h.Step();
    EXPECT_EQ(canvas->instance->TemplateName(), PreviewPath(0));
    canvas->Next();
    EXPECT_EQ(world.director().ChosenPlaygroundID(), 1) << "MORTIS is locked and chosen all the same";
    EXPECT_EQ(canvas->templateName, PreviewPath(1));
    EXPECT_FLOAT_EQ(canvas->instance->LocalScale().x, 0.06f);
    canvas->Previous();
    // Starting from arena 1, the two steps back go to 0 and then wrap to 5.
    canvas->Previous();
    EXPECT_EQ(world.director().ChosenPlaygroundID(), 5);
    EXPECT_EQ(game::Playgrounds::Instance->templateId, 5);
}

} // namespace
