// Inventory: first-run state and its exact stored form, the round trip of a save, the ownership
// rules, the saves right after paying changes, and stores this version did not write.
#include "engine/core/log.h"
#include "game/progression/prefs_array_codec.h"
#include "progress_world.h"

#include <gtest/gtest.h>

namespace {

using game::Inventory;
using progresstest::ProgressWorld;
using progresstest::ReadBack;

// Runs the inventory against a real preference file and checks what it holds in memory and what
// reaches the disk. Most tests build a ProgressWorld, which opens the file, creates the singletons
// and steps one frame so that the stored progress is loaded. They then change the inventory, bring
// about a save by a frame, a pause, a quit or a direct call, and open the file again through
// ReadBack, which sees only what was written. The singletons are reached through static Instance
// members, so one world has to be gone before the next is built, hence the inner scopes and loop
// bodies around them.
class InventoryTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the folder name, made of process
    // ID, suite and test name, differs per test, and runs in parallel do not share a file.
    std::string path = progresstest::PrefsPathForTest();
    // Removes the whole folder and not just the file, so whatever the store put beside it goes
    // too.
    void TearDown() override { std::filesystem::remove_all(std::filesystem::path(path).parent_path()); }
};

TEST_F(InventoryTest, FirstRunHoldsTheDefaultsAndSavesThemInTheKnownForm) {
    ProgressWorld w(path);
    Inventory& inv = *w.inventory;
    EXPECT_EQ(inv.Coins(), 100);
    EXPECT_EQ(inv.XP(), 10);
    EXPECT_EQ(inv.GetPurchasedCharactersIDs(), std::vector<int32_t>{0});
    EXPECT_TRUE(inv.IsSkinAvailable(0, 0));
    EXPECT_EQ(inv.playgrounds, std::vector<int32_t>{0});
    EXPECT_TRUE(inv.boosts.empty());
    EXPECT_EQ(inv.ChosenPlayerNickName(), "YOUR NICK");
    EXPECT_EQ(w.CoinsLabel(), "100");
    EXPECT_EQ(w.XPLabel(), "10");
    EXPECT_FALSE(w.BoostIconShown());
    EXPECT_EQ(w.Catalogue().ChosenCharacterIndex(), 0);
    EXPECT_EQ(w.Catalogue().GetPlayerTemplate(), "Characters/BEAR_normal");
    EXPECT_EQ(w.Catalogue().GetPurchasedCharactersNames(), std::vector<std::string>{"BEAR"});

    // Writes straight to the file; no frame has to pass before ReadBack can see the values.
    inv.StoreValues();
    const engine::Prefs stored = ReadBack(path);
    // The fallback of -1 differs from every expected value, so a key that was never written cannot
    // pass for a stored one.
    EXPECT_EQ(stored.GetInt("Coins", -1), 100);
    EXPECT_EQ(stored.GetInt("XP", -1), 10);
    EXPECT_EQ(stored.GetInt("ObtainedCharactersCount", -1), 1);
    // This is the codec's text for the list {0}: the default fighter, its default style and the
    // first arena are each stored as a list with the single ID 0.
    EXPECT_EQ(stored.GetString("ObtainedCharactersIDs"), "AQAAAAA=");
    EXPECT_EQ(stored.GetString("ObtainedCharacterSkins0"), "AQAAAAA=");
    // An empty list still has a text of its own, so owning no boosts is stored as a value and not
    // as a missing key.
    EXPECT_EQ(stored.GetString("Boosts"), "AQ==");
    EXPECT_EQ(stored.GetString("Playgrounds"), "AQAAAAA=");
    for (const char* key : {"Music", "Sound", "Vibrations"})
        EXPECT_EQ(stored.GetInt(key, -1), 1) << key;
    for (const char* key : {"CharacterID", "SkinID", "ChosenCharacterID", "ChosenSkinID"})
        EXPECT_EQ(stored.GetInt(key, -1), 0) << key;
    EXPECT_EQ(stored.GetString("PlayersNick"), "YOUR NICK");
}

// The IDs are added out of numeric order on purpose: a save or load that sorted them would fail
// the comparisons below.
TEST_F(InventoryTest, SaveThenLoadKeepsEveryListInAcquisitionOrder) {
    {
        ProgressWorld w(path);
        Inventory& inv = *w.inventory;
        inv.AddCharacter(5, 0); // a purchase always comes with the normal style
        inv.AddSkin(5, 2);
        inv.AddSkin(5, 1);
        inv.AddCharacter(2, 0);
        inv.AddSkin(0, 3);
        inv.AddSkin(0, 1);
        inv.AddBoost(1);
        inv.AddBoost(0);
        inv.AddPlayground(3);
        inv.AddPlayground(1);
        // Starting from the defaults of 100 coins and 10 XP, this leaves 100 - 37 = 63 coins, and
        // the next line leaves 10 + 222 = 232 XP.
        inv.AddCoins(-37);
        inv.AddXP(222);
        inv.SetChosenPlayerNickName("Zebra 9");
        // The shown pair (8, 3) and the chosen pair (5, 0) are stored under separate keys;
        // different numbers reveal a mix-up. Character 8 is not owned, which is allowed for the
        // shown one.
        w.Catalogue().SetCharacterIndex(8);
        w.Catalogue().SetStyleIndex(3);
        w.Catalogue().SetChosenCharacterIndex(5);
        w.Catalogue().SetChosenStyleIndex(0);
        game::Game::Instance->SetMusicIsOn(false);
        game::Game::Instance->SetVibrationIsOn(false);
        // No frame is stepped in this block, so the pause is what writes the changes before the
        // second world reads the file.
        w.h.engine.NotifyAppPause(true);
    }
    // Must exist before the world is built, because loading happens inside the world's constructor
    // and its log lines would otherwise be missed.
    engine::LogCapture log;
    ProgressWorld w(path);
    Inventory& inv = *w.inventory;
    EXPECT_EQ(inv.GetPurchasedCharactersIDs(), (std::vector<int32_t>{0, 5, 2}));
    EXPECT_EQ(*inv.GetPurchasedSkinsIDs(0), (std::vector<int32_t>{0, 3, 1}));
    EXPECT_EQ(*inv.GetPurchasedSkinsIDs(5), (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(*inv.GetPurchasedSkinsIDs(2), (std::vector<int32_t>{0}));
    EXPECT_EQ(inv.boosts, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(inv.playgrounds, (std::vector<int32_t>{0, 3, 1}));
    EXPECT_EQ(inv.Coins(), 63);
    EXPECT_EQ(inv.XP(), 232);
    EXPECT_EQ(inv.ChosenPlayerNickName(), "Zebra 9");
    EXPECT_EQ(w.Catalogue().CharacterIndex(), 8);
    EXPECT_EQ(w.Catalogue().StyleIndex(), 3);
    EXPECT_EQ(w.Catalogue().ChosenCharacterIndex(), 5);
    EXPECT_EQ(w.Catalogue().ChosenStyleIndex(), 0);
    EXPECT_EQ(w.Catalogue().GetPlayerTemplate(), "Characters/KITTY_normal");
    // The stored settings win over the director's start values.
    EXPECT_FALSE(game::Game::Instance->MusicIsOn());
    // Sound was left alone while the other two were switched off, so this shows that the three
    // settings are stored independently.
    EXPECT_TRUE(game::Game::Instance->SoundIsOn());
    EXPECT_FALSE(game::Game::Instance->VibrationIsOn());
    // The purchased ID is a position in the owned list {0, 5, 2}: general ID 2 sits at position 2,
    // and position 1 holds general ID 5. Likewise style 1 of character 0 is at position 2 of {0,
    // 3, 1}.
    EXPECT_EQ(inv.Character_generalToPurchasedID(2), 2);
    EXPECT_EQ(inv.Character_purchasedToGeneralID(1), 5);
    EXPECT_EQ(inv.Skin_generalToPurchasedIndex(0, 1), 2);
    EXPECT_TRUE(w.BoostIconShown());
    EXPECT_EQ(w.CoinsLabel(), "63");
    // The message is only evaluated when the check fails, that is when there is at least one line,
    // so front() is never called on an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text; // a valid store reads back silently
}

TEST_F(InventoryTest, OwnershipRules) {
    ProgressWorld w(path);
    Inventory& inv = *w.inventory;
    // Buying with exactly the price leaves nothing; a price above the balance is refused.
    inv.SetCoins(30);
    EXPECT_TRUE(inv.RemoveCoins(30));
    EXPECT_EQ(inv.Coins(), 0);
    {
        // The refusal is said in words and raised for the store to show.
        std::vector<int32_t> refused;
        // The handler holds a reference to the local list, so it is removed again before this
        // scope ends; a later refusal would otherwise write to a dead object.
        const int handler = game::ProgressEvents::Of(w.h.engine).CoinsRefused.Add([&](int32_t price) {
            refused.push_back(price);
        });
        engine::LogCapture log;
        EXPECT_FALSE(inv.RemoveCoins(1));
        EXPECT_TRUE(log.Contains("Inventory: a payment of 1 coins is refused, the balance is 0"));
        EXPECT_EQ(refused, std::vector<int32_t>{1});
        inv.SetCoins(5);
        EXPECT_TRUE(inv.RemoveCoins(5));
        EXPECT_EQ(refused, std::vector<int32_t>{1}) << "a payment that goes through is no refusal";
        inv.SetCoins(0);
        game::ProgressEvents::Of(w.h.engine).CoinsRefused.Remove(handler);
    }
    EXPECT_EQ(inv.Coins(), 0);
    EXPECT_EQ(w.CoinsLabel(), "0");
    // An arena unlocks by XP strictly above its price.
    inv.SetXP(200);
    EXPECT_FALSE(inv.IsPlaygroundAvailable(1, 200));
    inv.SetXP(201);
    // Not a plain query: when the XP suffices, the call also adds the arena to the owned list, as
    // the next check shows. The XP is compared but not spent.
    EXPECT_TRUE(inv.IsPlaygroundAvailable(1, 200));
    EXPECT_EQ(inv.playgrounds, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(inv.XP(), 201);
    // Adding an owned character with another style adds nothing.
    inv.AddCharacter(0, 2);
    EXPECT_FALSE(inv.IsSkinAvailable(0, 2));
    EXPECT_FALSE(inv.IsSkinAvailable(4, 0));
    EXPECT_FALSE(inv.AddPlayground(1));
    // The icon stands for the boost a match spends: the glove alone shows nothing. Spending the
    // boost hides the icon even while the glove is owned.
    EXPECT_TRUE(inv.AddBoost(1));
    EXPECT_FALSE(w.BoostIconShown());
    EXPECT_TRUE(inv.AddBoost(0));
    EXPECT_FALSE(inv.AddBoost(1));
    EXPECT_TRUE(w.BoostIconShown());
    inv.RemoveBoost(0);
    EXPECT_FALSE(w.BoostIconShown());
    EXPECT_TRUE(inv.IsBoostAvailable(1));
    // The style list of a character that is not owned is none, with a log line.
    engine::LogCapture log;
    // Callers have to test the pointer before they dereference it; the other tests do so freely
    // only for characters they know are owned.
    EXPECT_EQ(inv.GetPurchasedSkinsIDs(7), nullptr);
    EXPECT_TRUE(log.Contains("Inventory (Inventory) GetPurchasedSkinsIDs() ID not found"));
    // Zero is also the position of the first owned character, so this result cannot tell whether a
    // character is owned.
    EXPECT_EQ(inv.Character_generalToPurchasedID(7), 0);
}

TEST_F(InventoryTest, PayingChangesAreSavedAtOnceAtMostOncePerFrame) {
    ProgressWorld w(path);
    Inventory& inv = *w.inventory;
    // Extra frames after the load give an unwanted save the chance to show up before the count is
    // taken.
    w.h.Step(3);
    const int before = w.Prefs().SaveCount();
    EXPECT_EQ(before, 0); // the load itself writes nothing

    // Three payments in one frame: one write, after the frame.
    inv.AddCoins(10);
    inv.AddXP(5);
    inv.AddCoins(1);
    // Still the old count: a change only marks the progress as needing a save, and the write waits
    // for the end of the frame. The file then holds 100 + 10 + 1 = 111 coins and 10 + 5 = 15 XP.
    EXPECT_EQ(w.Prefs().SaveCount(), before);
    w.h.Step();
    EXPECT_EQ(w.Prefs().SaveCount(), before + 1);
    EXPECT_EQ(ReadBack(path).GetInt("Coins"), 111);
    EXPECT_EQ(ReadBack(path).GetInt("XP"), 15);
    w.h.Step(5);
    EXPECT_EQ(w.Prefs().SaveCount(), before + 1); // nothing changed, nothing written

    struct Change {
        const char* what;
        std::function<void()> apply;
        std::function<bool(const engine::Prefs&)> stored;
    };
    // The rows share one world and run in order, each building on the state left by those before
    // it; reordering them breaks the expected values.
    const Change changes[] = {
        {"purchase of a character", [&] { inv.RemoveCoins(10), inv.AddCharacter(3, 0); },
         [](const engine::Prefs& p) {
             // The balance was 111 before this row, so the price of 10 leaves 101, and the count
             // covers the default character and the new one.
             return p.GetInt("ObtainedCharactersCount") == 2 && p.GetInt("Coins") == 101;
         }},
        {"purchase of a style", [&] { inv.AddSkin(3, 2); },
         [](const engine::Prefs& p) {
             // Character 3 got style 0 with its purchase in the row above, so the new style 2
             // comes second.
             return p.GetString("ObtainedCharacterSkins3") ==
                    game::PrefsArrayCodec::Encode(std::vector<int32_t>{0, 2});
         }},
        {"purchase of a boost", [&] { inv.AddBoost(0); },
         [](const engine::Prefs& p) { return p.GetString("Boosts") == "AQAAAAA="; }},
        {"use of the boost", [&] { inv.RemoveBoost(0); },
         [](const engine::Prefs& p) { return p.GetString("Boosts") == "AQ=="; }},
        {"arena unlock", [&] { inv.SetXP(500), inv.IsPlaygroundAvailable(2, 300); },
         [](const engine::Prefs& p) {
             // 500 XP is above the price of 300, so arena 2 joins the default one. Setting the XP
             // and unlocking are two changes in one frame, yet the loop expects a single write.
             return p.GetString("Playgrounds") == game::PrefsArrayCodec::Encode(std::vector<int32_t>{0, 2});
         }},
    };
    for (const Change& c : changes) {
        // Taken anew for each row, so the check below measures the writes of this change alone.
        const int count = w.Prefs().SaveCount();
        c.apply();
        w.h.Step();
        EXPECT_EQ(w.Prefs().SaveCount(), count + 1) << c.what;
        EXPECT_TRUE(c.stored(ReadBack(path))) << c.what;
    }
    // A refused purchase changes nothing and writes nothing.
    const int count = w.Prefs().SaveCount();
    // The balance is 101 here, far below the price.
    inv.RemoveCoins(100000);
    w.h.Step();
    EXPECT_EQ(w.Prefs().SaveCount(), count);
}

TEST_F(InventoryTest, PauseAndQuitSaveResumeDoesNot) {
    ProgressWorld w(path);
    w.inventory->SetChosenPlayerNickName("Nick A");
    // False means the app resumes. No frame has ended since the nickname changed, so the missing
    // key shows that resuming itself does not write.
    w.h.engine.NotifyAppPause(false);
    EXPECT_FALSE(ReadBack(path).HasKey("PlayersNick"));
    w.h.engine.NotifyAppPause(true);
    EXPECT_EQ(ReadBack(path).GetString("PlayersNick"), "Nick A");
    w.inventory->SetChosenPlayerNickName("Nick B");
    w.h.engine.Quit();
    EXPECT_EQ(ReadBack(path).GetString("PlayersNick"), "Nick B");
}

TEST_F(InventoryTest, StandsAloneWithoutTheDirectorAndTheHud) {
    test::Harness h;
    h.engine.GetPrefs().Open(path);
    // Differs from the first-run balance of 100, so reading 30 later proves that the value came
    // from the file.
    h.engine.GetPrefs().SetInt("Coins", 30);
    h.engine.GetPrefs().Save();
    h.LoadScene("Boot", [](engine::Engine& e, engine::Scene&) {
        e.CreateObject("Inventory").AddComponent<Inventory>();
    });
    h.Step();
    Inventory& inv = *Inventory::Instance;
    EXPECT_EQ(inv.Coins(), 30);
    // With a HUD present these two calls would refresh the coin label and the boost icon; here
    // they have to work without one.
    inv.AddCoins(5);
    inv.RemoveBoost(0);
    h.Step();
    // Nobody holds the settings, so none are stored; the rest of the progress is.
    const engine::Prefs stored = ReadBack(path);
    // The loaded 30 plus the 5 just added.
    EXPECT_EQ(stored.GetInt("Coins", -1), 35);
    for (const char* key : {"Music", "Sound", "Vibrations"})
        EXPECT_FALSE(stored.HasKey(key)) << key;
}

TEST_F(InventoryTest, StoredCountBeyondTheIDsLoadsOnlyTheCountedCharacters) {
    ProgressWorld w(path, [](engine::Prefs& p) {
        // The count cuts the list of three after its second ID: 0 and 4 are loaded and 6 is
        // dropped.
        p.SetInt("ObtainedCharactersCount", 2);
        game::PrefsArrayCodec::SetIntArray(p, "ObtainedCharactersIDs", std::vector<int32_t>{0, 4, 6});
        game::PrefsArrayCodec::SetIntArray(p, "ObtainedCharacterSkins4", std::vector<int32_t>{0, 1});
    });
    EXPECT_EQ(w.inventory->GetPurchasedCharactersIDs(), (std::vector<int32_t>{0, 4}));
    EXPECT_EQ(*w.inventory->GetPurchasedSkinsIDs(4), (std::vector<int32_t>{0, 1}));
}

// Stores this version never writes: each must load without crashing, keep what is valid, drop what
// is not with one log line, and fall back to an owned fighter.
TEST_F(InventoryTest, InvalidStoredEntriesAreIgnoredWithOneLogLine) {
    struct Case {
        const char* what;
        std::function<void(engine::Prefs&)> seed;
        std::vector<int32_t> characters;
        int chosenCharacter;
        int chosenStyle;
    };
    using V = std::vector<int32_t>;
    // Takes the count apart from the list so that a row can make the two disagree.
    auto ids = [](engine::Prefs& p, int count, const V& list) {
        p.SetInt("ObtainedCharactersCount", count);
        game::PrefsArrayCodec::SetIntArray(p, "ObtainedCharactersIDs", list);
    };
    const Case cases[] = {
        {"count above the stored IDs",
         [&](engine::Prefs& p) {
             ids(p, 5, V{0, 3});
         },
         V{0, 3}, 0, 0},
        {"count without any IDs", [&](engine::Prefs& p) { p.SetInt("ObtainedCharactersCount", 4); }, V{0}, 0,
         0},
        {"negative count",
         [&](engine::Prefs& p) {
             // A negative count means no stored ID is taken, not even the valid 3; the default
             // character remains.
             ids(p, -3, V{0, 3});
         },
         V{0}, 0, 0},
        {"character outside the catalogue",
         [&](engine::Prefs& p) {
             ids(p, 3, V{0, 42, -1});
         },
         V{0}, 0, 0},
        {"style outside the catalogue",
         [&](engine::Prefs& p) {
             ids(p, 2, V{0, 3});
             // Only the 9 is dropped. Style 2 behind it stays owned, so the chosen pair (3, 2) set
             // below is still valid and survives.
             game::PrefsArrayCodec::SetIntArray(p, "ObtainedCharacterSkins3", V{0, 9, 2});
             p.SetInt("ChosenCharacterID", 3);
             p.SetInt("ChosenSkinID", 2);
         },
         V{0, 3}, 3, 2},
        {"chosen character not owned",
         [&](engine::Prefs& p) {
             // Character 6 is in the catalogue but not owned. The choice falls back as a pair:
             // style 1 is not carried over to character 0.
             p.SetInt("ChosenCharacterID", 6);
             p.SetInt("ChosenSkinID", 1);
         },
         V{0}, 0, 0},
        {"chosen style not owned",
         [&](engine::Prefs& p) {
             ids(p, 2, V{0, 3});
             game::PrefsArrayCodec::SetIntArray(p, "ObtainedCharacterSkins3", V{0, 2});
             p.SetInt("ChosenCharacterID", 3);
             // Style 3 exists but character 3 owns only 0 and 2, so the character stays chosen and
             // just the style returns to 0.
             p.SetInt("ChosenSkinID", 3);
         },
         V{0, 3}, 3, 0},
        {"chosen character outside the catalogue",
         [&](engine::Prefs& p) { p.SetInt("ChosenCharacterID", 1000000); }, V{0}, 0, 0},
        {"shown indices outside the catalogue",
         [&](engine::Prefs& p) {
             // The shown indices need not be owned, only lie within the catalogue, which the range
             // checks in the loop verify.
             p.SetInt("CharacterID", -5);
             p.SetInt("SkinID", 17);
         },
         V{0}, 0, 0},
        {"boost and arena outside their catalogues",
         [&](engine::Prefs& p) {
             // Three bad IDs spread over two lists must still give a single log line.
             game::PrefsArrayCodec::SetIntArray(p, "Boosts", V{7, 1});
             game::PrefsArrayCodec::SetIntArray(p, "Playgrounds", V{0, 6, 2, -1});
         },
         V{0}, 0, 0},
    };
    for (const Case& c : cases) {
        // Each row starts without a file, so nothing repaired and saved by the previous row leaks
        // into this one.
        std::filesystem::remove(path);
        engine::LogCapture log;
        ProgressWorld w(path, c.seed);
        const Inventory& inv = *w.inventory;
        EXPECT_EQ(inv.GetPurchasedCharactersIDs(), c.characters) << c.what;
        EXPECT_EQ(w.Catalogue().ChosenCharacterIndex(), c.chosenCharacter) << c.what;
        EXPECT_EQ(w.Catalogue().ChosenStyleIndex(), c.chosenStyle) << c.what;
        EXPECT_GE(w.Catalogue().CharacterIndex(), 0) << c.what;
        EXPECT_LT(w.Catalogue().CharacterIndex(), 9) << c.what;
        EXPECT_GE(w.Catalogue().StyleIndex(), 0) << c.what;
        EXPECT_LT(w.Catalogue().StyleIndex(), 4) << c.what;
        // Shows that the chosen character and style lead to a real catalogue entry after the
        // repair.
        EXPECT_FALSE(w.Catalogue().GetPlayerTemplate().empty()) << c.what;
        EXPECT_EQ(log.Count("ignored invalid stored progress"), 1) << c.what;
        for (int32_t b : inv.boosts)
            EXPECT_TRUE(b == 0 || b == 1) << c.what;
        for (int32_t a : inv.playgrounds)
            EXPECT_TRUE(a >= 0 && a < 6) << c.what;
        // The repaired progress is written back in valid form.
        w.h.Step();
        const engine::Prefs stored = ReadBack(path);
        // The count is rewritten to match the list: the first row was stored with 5 and comes back
        // as 2.
        EXPECT_EQ(stored.GetInt("ObtainedCharactersCount"), static_cast<int>(c.characters.size())) << c.what;
        EXPECT_EQ(game::PrefsArrayCodec::GetIntArray(stored, "ObtainedCharactersIDs"), c.characters)
            << c.what;
    }
}

TEST_F(InventoryTest, ADamagedArrayReadsEmptyAndIsWrittenBackValid) {
    engine::LogCapture log;
    ProgressWorld w(path, [](engine::Prefs& p) {
        // Valid Base64 that the codec rejects for its length, while the text on the next line is
        // not Base64 at all; both have to read as an empty list.
        p.SetString("Boosts", "AAAAAA==");
        p.SetString("Playgrounds", "@@@");
    });
    EXPECT_TRUE(log.Contains("Corrupt preference file for Boosts"));
    EXPECT_TRUE(log.Contains("Corrupt preference file for Playgrounds"));
    EXPECT_TRUE(w.inventory->boosts.empty());
    // An unreadable arena list falls back to the default arena, whereas the boosts above simply
    // stay empty.
    EXPECT_EQ(w.inventory->playgrounds, std::vector<int32_t>{0});
    w.inventory->StoreValues();
    EXPECT_EQ(ReadBack(path).GetString("Boosts"), "AQ==");
    EXPECT_EQ(ReadBack(path).GetString("Playgrounds"), "AQAAAAA=");
}

TEST_F(InventoryTest, DevResetWritesTheTwoBalancesWithoutSaving) {
    ProgressWorld w(path);
    const int saves = w.Prefs().SaveCount();
    w.inventory->Dev_ResetValues();
    // The reset gives 10 coins, not the 100 of a first run.
    EXPECT_EQ(w.inventory->Coins(), 10);
    EXPECT_EQ(w.inventory->XP(), 10);
    // Reads the store in memory, not through ReadBack, because the reset leaves the file
    // untouched. No frame is stepped either, so this says nothing about a later save.
    EXPECT_EQ(w.Prefs().GetInt("Coins"), 10);
    EXPECT_EQ(w.Prefs().GetInt("XP"), 10);
    EXPECT_EQ(w.Prefs().SaveCount(), saves);
}

} // namespace
