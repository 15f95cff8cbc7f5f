// Character and arena catalogues over the content's fighter and arena-preview templates: distinct,
// registered names; lookups by name; the owned lists in acquisition order; the arena preview.
#include "content/app_scenes.h"
#include "content/arenas.h"
#include "content/fighters.h"
#include "engine/core/engine.h"
#include "game/app/game.h"
#include "game/progression/characters.h"
#include "game/progression/inventory.h"
#include "game/progression/playgrounds.h"
#include "support/harness.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using game::Characters;
using game::Playgrounds;

// Checks the character and arena catalogues against the real content templates. Each test builds
// its own CatalogueWorld, which registers the fighters and arenas, builds the singletons in a
// scene and runs one frame; the test then reaches the catalogues through their static Instance
// pointers. The harness member holds the engine, so the world must stay in scope for as long as a
// catalogue is used.
struct CatalogueWorld {
    CatalogueWorld() {
        content::RegisterFighters(h.engine);
        content::RegisterArenas(h.engine);
        h.LoadScene("Boot", [](engine::Engine& e, engine::Scene&) { content::BuildSingletons(e); });
        // One frame has to run before a test reads anything: the arena choice that the last test
        // expects is made in this first tick.
        h.Step();
    }
    Characters& C() const { return *Characters::Instance; }
    test::Harness h;
};

TEST(Catalogues, HoldEveryFighterAndArenaPreviewUnderDistinctRegisteredNames) {
    CatalogueWorld w;
    ASSERT_EQ(w.C().characters.size(), 9u);
    std::set<std::string> names;
    for (const auto& set : w.C().characters) {
        ASSERT_EQ(set.size(), 4u);
        for (const std::string& name : set) {
            EXPECT_TRUE(w.h.engine.GetTemplates().Has(name)) << name;
            names.insert(name);
        }
    }
    // The set drops repeats, so 9 characters with 4 styles reach 36 only if no name occurs twice.
    EXPECT_EQ(names.size(), 36u);
    ASSERT_EQ(Playgrounds::Instance->playgrounds.size(), 6u);
    for (const std::string& preview : Playgrounds::Instance->playgrounds)
        EXPECT_TRUE(w.h.engine.GetTemplates().Has(preview)) << preview;
    EXPECT_EQ(Playgrounds::Instance->materials.size(), 6u);
    EXPECT_EQ(Playgrounds::Instance->materialsDark.size(), 6u);
}

TEST(Catalogues, LookupsByNameAndByIndex) {
    CatalogueWorld w;
    const std::string ronnyZombie = w.C().Ronny[3];
    EXPECT_EQ(w.C().GetTemplateByName(ronnyZombie), ronnyZombie);
    EXPECT_EQ(w.C().GetTemplateByName("Characters/NOBODY"), "");
    EXPECT_EQ(w.C().GetTemplateByName(""), "");
    EXPECT_EQ(w.C().GetPlayerTemplateName(), w.C().Bear[0]);
    // Setting a name changes only what GetPlayerTemplateName() returns. GetPlayerTemplate() goes
    // by the chosen character and style indices, so it still gives the first bear.
    w.C().SetTemplateName(ronnyZombie);
    EXPECT_EQ(w.C().GetPlayerTemplateName(), ronnyZombie);
    EXPECT_EQ(w.C().GetPlayerTemplate(), w.C().Bear[0]); // empty store: the first bear
    EXPECT_EQ(w.C().GetDefaultCharacters().size(), 9u);
    EXPECT_EQ(w.C().GetDefaultCharacters()[6], w.C().Leo[0]);
    // The shown and the chosen index are separate: 2 selects Bunny for one getter while 4 selects
    // Gorilla for the other.
    w.C().SetCharacterIndex(2);
    w.C().SetChosenCharacterIndex(4);
    EXPECT_EQ(w.C().GetActualCharacterSet(), w.C().Bunny);
    EXPECT_EQ(w.C().GetChosenCharacterSet(), w.C().Gorilla);
    // Indices that name no template give none instead of reading past the arrays.
    w.C().SetChosenStyleIndex(9);
    // Character 4 is still chosen, but a set holds styles 0 to 3, so style 9 gives an empty name.
    EXPECT_EQ(w.C().GetPlayerTemplate(), "");
    w.C().SetCharacterIndex(-1);
    EXPECT_TRUE(w.C().GetActualCharacterSet().empty());
}

TEST(Catalogues, OwnedListsFollowTheInventoryOrder) {
    CatalogueWorld w;
    game::Inventory& inv = *game::Inventory::Instance;
    EXPECT_EQ(w.C().GetPurchasedCharactersNames(), std::vector<std::string>{"BEAR"});
    inv.AddCharacter(5, 0);
    inv.AddCharacter(1, 0);
    inv.AddSkin(5, 3);
    inv.AddSkin(5, 2);
    // The order is that of acquisition, not of ID: 0 from the first run, then 5, then 1. Each
    // character appears once with its style 0, although 5 also owns styles 3 and 2.
    EXPECT_EQ(w.C().GetPurchasedCharacters(),
              (std::vector<std::string>{w.C().Bear[0], w.C().Kitty[0], w.C().Bull[0]}));
    EXPECT_EQ(w.C().GetPurchasedCharactersNames(), (std::vector<std::string>{"BEAR", "KITTY", "BULL"}));
    EXPECT_EQ(w.C().GetPurchasedSkinsNames(5), (std::vector<std::string>{"normal", "zombie", "ninja"}));
    EXPECT_TRUE(w.C().GetPurchasedSkinsNames(8).empty());
}

TEST(Catalogues, ArenaPreviewFollowsTheChosenArena) {
    CatalogueWorld w;
    Playgrounds& p = *Playgrounds::Instance;
    EXPECT_EQ(p.templateId, 0); // the director's choice at the first tick
    p.templateId = -1;
    EXPECT_EQ(p.GetTemplateID(), 0);
    p.SetLevelId(4);
    EXPECT_EQ(p.GetTemplateID(), 4);
    // The choice is made on the director, not on p, yet p reports arena 5 instead of the 4 set
    // above.
    game::Game::Instance->SetChosenPlaygroundID(5);
    EXPECT_EQ(p.GetLastSetTemplate(), std::string(content::kArenas[5].preview));
    EXPECT_EQ(p.GetPlaygrounds().size(), 6u);
}

} // namespace
