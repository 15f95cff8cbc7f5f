// Saved progress against damaged, hostile and earlier files: a damaged value costs only itself,
// every damaged start keeps its copy, numbers clamp and rewards saturate, a hostile file loads in
// one linear pass, every change reaches the disk by the end of its frame, and a process killed in
// the middle of a burst of saves leaves a file that holds everything it reported saved.
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/system.h"
#include "game/progression/prefs_array_codec.h"
#include "progress_world.h"

#include <climits>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using game::Inventory;
using progresstest::ProgressWorld;
using progresstest::ReadBack;
using V = std::vector<int32_t>;
namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// A file written by the build before these changes: a played profile (coins, XP, four characters
/// with several styles, a boost, two arenas, changed settings and selections, a nickname).
std::string RichProfile() {
    return ReadFile(std::string(SPLASH_PROGRESSION_DATA) + "/rich_profile.json");
}

/// Everything a load restores, to compare whole.
struct Profile {
    int32_t coins = 0, xp = 0;
    std::vector<std::pair<int32_t, V>> characters;
    V boosts, playgrounds;
    bool music = false, sound = false, vibrations = false;
    int32_t shown = 0, shownStyle = 0, chosen = 0, chosenStyle = 0;
    std::string nick;
    bool operator==(const Profile&) const = default;
};

std::ostream& operator<<(std::ostream& out, const V& v) {
    out << '[';
    for (size_t i = 0; i < v.size(); ++i)
        out << (i ? "," : "") << v[i];
    return out << ']';
}

void PrintTo(const Profile& p, std::ostream* out) {
    *out << "coins " << p.coins << " xp " << p.xp << " characters";
    for (const auto& [id, skins] : p.characters)
        *out << ' ' << id << skins;
    *out << " boosts " << p.boosts << " arenas " << p.playgrounds << " settings " << p.music << p.sound
         << p.vibrations << " indices " << p.shown << ',' << p.shownStyle << ',' << p.chosen << ','
         << p.chosenStyle << " nick \"" << p.nick << '"';
}

Profile Loaded(ProgressWorld& w) {
    const Inventory& inv = *w.inventory;
    Profile p{inv.Coins(), inv.XP(), {}, inv.boosts, inv.playgrounds};
    for (const game::CharacterData& c : inv.charactersAndSkins)
        p.characters.emplace_back(c.characterID, c.skins);
    p.music = game::Game::Instance->MusicIsOn();
    p.sound = game::Game::Instance->SoundIsOn();
    p.vibrations = game::Game::Instance->VibrationIsOn();
    p.shown = w.Catalogue().CharacterIndex();
    p.shownStyle = w.Catalogue().StyleIndex();
    p.chosen = w.Catalogue().ChosenCharacterIndex();
    p.chosenStyle = w.Catalogue().ChosenStyleIndex();
    p.nick = inv.ChosenPlayerNickName();
    return p;
}

/// What RichProfile() holds.
Profile RichExpected() {
    Profile p{777, 422, {{0, V{0, 3}}, {5, V{0, 2, 1}}, {2, V{0, 3}}, {8, V{0}}}, V{0}, V{0, 3}};
    p.music = false, p.sound = true, p.vibrations = false;
    p.shown = 8, p.shownStyle = 3, p.chosen = 5, p.chosenStyle = 2;
    p.nick = "Zebra \xc3\xa9 9";
    return p;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

class StoredProgressTest : public testing::Test {
protected:
    std::string path = progresstest::PrefsPathForTest();
    void TearDown() override { fs::remove_all(fs::path(path).parent_path()); }
    void Fresh(const std::string& text) {
        fs::remove_all(fs::path(path).parent_path());
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
};

TEST_F(StoredProgressTest, AnEarlierBuildsFileLoadsTheSameAndIsWrittenBackByteForByte) {
    const std::string earlier = RichProfile();
    Fresh(earlier);
    engine::LogCapture log;
    ProgressWorld w(path);
    EXPECT_EQ(Loaded(w), RichExpected());
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    w.h.Step(3);
    EXPECT_EQ(w.Prefs().SaveCount(), 0); // nothing changed, nothing written
    w.h.engine.NotifyAppPause(true);
    // The same bytes: whatever read the earlier file reads this one.
    EXPECT_EQ(ReadFile(path), earlier);
    EXPECT_TRUE(w.Prefs().KeptCopies().empty());
}

// One damaged or wrong-typed value per row in the played profile: that value takes its default
// (or, for the ID list, is rebuilt), one log line names it, everything else loads as stored, the
// file as read is kept before the repair, and the repaired file loads cleanly.
TEST_F(StoredProgressTest, ADamagedValueCostsOnlyThatValue) {
    struct Case {
        const char* what;
        std::string from, to;
        std::function<void(Profile&)> expect;
        const char* logged;
        bool damage = true;
    };
    const Case cases[] = {
        {"coins as text", "\"Coins\": 777", "\"Coins\": \"777\"", [](Profile& p) { p.coins = 100; },
         "\"Coins\""},
        {"coins as fraction", "\"Coins\": 777", "\"Coins\": 1.5", [](Profile& p) { p.coins = 100; },
         "\"Coins\""},
        {"coins as null", "\"Coins\": 777", "\"Coins\": null", [](Profile& p) { p.coins = 100; },
         "\"Coins\""},
        {"coins as true", "\"Coins\": 777", "\"Coins\": true", [](Profile& p) { p.coins = 100; },
         "\"Coins\""},
        {"coins past 32 bits", "\"Coins\": 777", "\"Coins\": 99999999999",
         [](Profile& p) { p.coins = INT32_MAX; }, "\"Coins\" = 99999999999 is out of range"},
        {"XP as array", "\"XP\": 422", "\"XP\": [422]", [](Profile& p) { p.xp = 10; }, "\"XP\""},
        {"boosts as a JSON array", "\"Boosts\": \"AQAAAAA=\"", "\"Boosts\": [0]",
         [](Profile& p) { p.boosts = {}; }, "\"Boosts\""},
        {"arenas not an array", "\"Playgrounds\": \"AQAAAAADAAAA\"", "\"Playgrounds\": \"AAAAAA==\"",
         [](Profile& p) { p.playgrounds = {0}; }, "Corrupt preference file for Playgrounds"},
        {"styles of one character not Base64", "\"ObtainedCharacterSkins5\": \"AQAAAAACAAAAAQAAAA==\"",
         "\"ObtainedCharacterSkins5\": \"%%%\"",
         [](Profile& p) {
             p.characters[1].second = {0};
             p.chosenStyle = 0; // style 2 of character 5 is no longer owned
         },
         "Corrupt preference file for ObtainedCharacterSkins5"},
        {"character IDs not Base64", "\"ObtainedCharactersIDs\": \"AQAAAAAFAAAAAgAAAAgAAAA=\"",
         "\"ObtainedCharactersIDs\": \"not base64!\"",
         [](Profile& p) {
             // Every character whose style key survives is still owned, in catalogue order.
             p.characters = {{0, V{0, 3}}, {2, V{0, 3}}, {5, V{0, 2, 1}}, {8, V{0}}};
         },
         "Corrupt preference file for ObtainedCharactersIDs"},
        {"character count as text", "\"ObtainedCharactersCount\": 4", "\"ObtainedCharactersCount\": \"4\"",
         [](Profile&) {}, "\"ObtainedCharactersCount\""},
        {"music as text", "\"Music\": 0", "\"Music\": \"off\"", [](Profile& p) { p.music = true; },
         "\"Music\""},
        {"chosen fighter as fraction", "\"ChosenCharacterID\": 5", "\"ChosenCharacterID\": 5.5",
         [](Profile& p) {
             p.chosen = 0;
             p.chosenStyle = 0; // BEAR does not own style 2
         },
         "\"ChosenCharacterID\""},
        {"nickname as number", "\"PlayersNick\": \"Zebra \xc3\xa9 9\"", "\"PlayersNick\": 42",
         [](Profile& p) { p.nick = "YOUR NICK"; }, "\"PlayersNick\""},
        {"nickname too long, with control characters", "\"PlayersNick\": \"Zebra \xc3\xa9 9\"",
         "\"PlayersNick\": \"Zebra\\u0007\\n \xc3\xa9 9 and a much longer tail\"",
         [](Profile& p) { p.nick = "Zebra \xc3\xa9 9 and a "; }, "PlayersNick of"},
        {"floats section not an object", "\"floats\": {}", "\"floats\": 7", [](Profile&) {}, "\"floats\""},
        {"unknown section", "\"floats\": {},", "\"floats\": {}, \"later\": {\"Gems\": 5},", [](Profile&) {},
         nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string damaged = Replaced(RichProfile(), c.from, c.to);
        Fresh(damaged);
        Profile expected = RichExpected();
        c.expect(expected);
        {
            engine::LogCapture log;
            ProgressWorld w(path);
            EXPECT_EQ(Loaded(w), expected);
            if (c.logged) {
                EXPECT_GE(log.Count(c.logged), 1);
            }
            w.h.Step();
            w.h.engine.Quit(); // saves: the file as read is kept first
            const std::vector<std::string> kept = w.Prefs().KeptCopies();
            ASSERT_EQ(kept.size(), c.damage ? 1u : 0u);
            if (c.damage) {
                EXPECT_EQ(ReadFile(kept.front()), damaged);
            }
        }
        engine::LogCapture log;
        ProgressWorld again(path);
        EXPECT_EQ(Loaded(again), expected);
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
        EXPECT_EQ(again.Prefs().KeptCopies().size(), c.damage ? 1u : 0u);
        if (!c.damage) {
            EXPECT_NE(ReadFile(path).find("\"Gems\": 5"), std::string::npos);
        }
    }
}

TEST_F(StoredProgressTest, TwoDamagedStartsInARowKeepBothCopies) {
    const std::string first = Replaced(RichProfile(), "\"Coins\": 777", "\"Coins\": \"777\"");
    Fresh(first);
    {
        ProgressWorld w(path);
        w.inventory->AddXP(1);
        w.h.engine.Quit();
    }
    // Damaged again before the next start.
    const std::string second = Replaced(ReadFile(path), "\"XP\": 423", "\"XP\": null");
    std::ofstream(path, std::ios::binary) << second;
    ProgressWorld w(path);
    EXPECT_EQ(w.inventory->Coins(), 100);
    EXPECT_EQ(w.inventory->XP(), 10);
    EXPECT_EQ(w.inventory->GetPurchasedCharactersIDs(), (V{0, 5, 2, 8}));
    w.h.engine.Quit();
    const std::vector<std::string> kept = w.Prefs().KeptCopies();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(ReadFile(kept[0]), first);
    EXPECT_EQ(ReadFile(kept[1]), second);
}

// A start that is killed before it saves leaves the damaged file where it was, so the next
// start still has it to keep.
TEST_F(StoredProgressTest, AStartKilledBeforeItsFirstSaveLeavesTheDamagedFileInPlace) {
    const std::string damaged = Replaced(RichProfile(), "\"Coins\": 777", "\"Coins\": \"777\"");
    Fresh(damaged);
    {
        ProgressWorld w(path);
        w.h.Step(3); // no change: no save
    }
    EXPECT_EQ(ReadFile(path), damaged);
    ProgressWorld w(path);
    w.h.engine.Quit();
    ASSERT_EQ(w.Prefs().KeptCopies().size(), 1u);
    EXPECT_EQ(ReadFile(w.Prefs().KeptCopies().front()), damaged);
}

TEST_F(StoredProgressTest, CoinAndXPRewardsSaturateAtTheEndsOfTheirRange) {
    ProgressWorld w(path, [](engine::Prefs& p) {
        p.SetInt("Coins", INT32_MAX - 5);
        p.SetInt("XP", INT32_MAX - 1);
    });
    Inventory& inv = *w.inventory;
    inv.AddCoins(10);
    EXPECT_EQ(inv.Coins(), INT32_MAX);
    inv.AddCoins(INT32_MAX);
    EXPECT_EQ(inv.Coins(), INT32_MAX);
    inv.AddXP(5);
    EXPECT_EQ(inv.XP(), INT32_MAX);
    EXPECT_EQ(w.CoinsLabel(), std::to_string(INT32_MAX));
    // A negative price (no check of the sign) adds coins, and stops at the top as well.
    EXPECT_TRUE(inv.RemoveCoins(-100));
    EXPECT_EQ(inv.Coins(), INT32_MAX);
    inv.SetCoins(INT32_MIN + 3);
    inv.AddCoins(-10);
    EXPECT_EQ(inv.Coins(), INT32_MIN);
    EXPECT_TRUE(inv.RemoveCoins(INT32_MIN));
    EXPECT_EQ(inv.Coins(), 0);
    w.h.Step();
    EXPECT_EQ(ReadBack(path).GetInt("XP"), INT32_MAX);
}

// A file built to be slow: 20,000 copies of one character ID, 50,000 styles for two characters,
// 30,000 boosts and a 1 MB nickname. A list can hold each ID of its catalogue once, so only that
// many entries are read (the rest is dropped unread); the nickname is cut as typing would cut it;
// one log line of bounded length tells all.
TEST_F(StoredProgressTest, AHostileFileLoadsWhatIsValidWithOneBoundedLogLine) {
    {
        engine::Prefs p;
        p.Open(path);
        V ids{5};
        ids.insert(ids.end(), 19997, 0);
        ids.push_back(3);
        ids.push_back(42);
        p.SetInt("ObtainedCharactersCount", static_cast<int>(ids.size()));
        game::PrefsArrayCodec::SetIntArray(p, "ObtainedCharactersIDs", ids);
        V styles;
        for (int i = 0; i < 50000; ++i)
            styles.push_back(V{2, 9, 0, 3, 1}[i % 5]);
        game::PrefsArrayCodec::SetIntArray(p, "ObtainedCharacterSkins5", styles);
        game::PrefsArrayCodec::SetIntArray(p, "ObtainedCharacterSkins0", styles);
        V boosts;
        for (int i = 0; i < 30000; ++i)
            boosts.push_back(1 - i % 2);
        game::PrefsArrayCodec::SetIntArray(p, "Boosts", boosts);
        p.SetString("PlayersNick", "\x01Walrus" + std::string(1 << 20, 'w'));
        ASSERT_TRUE(p.Save());
    }
    engine::LogCapture log;
    ProgressWorld w(path);
    const Inventory& inv = *w.inventory;
    EXPECT_EQ(inv.GetPurchasedCharactersIDs(), (V{0, 5}));
    EXPECT_EQ(*inv.GetPurchasedSkinsIDs(5), (V{0, 2, 3}));
    EXPECT_EQ(*inv.GetPurchasedSkinsIDs(0), (V{0, 2, 3}));
    EXPECT_EQ(inv.boosts, (V{1, 0}));
    EXPECT_EQ(inv.ChosenPlayerNickName(), "Walruswwwwwwwwww");
    ASSERT_EQ(log.Count("ignored invalid stored progress"), 1);
    EXPECT_TRUE(log.Contains("ObtainedCharactersIDs entries past the first 9 (20000 stored)"));
    EXPECT_TRUE(log.Contains("ObtainedCharactersCount 20000"));
    EXPECT_TRUE(log.Contains("duplicate character 0 (7 times)"));
    EXPECT_TRUE(log.Contains("style 9 of character 5"));
    EXPECT_TRUE(log.Contains("Boosts entries past the first 2 (30000 stored)"));
    for (const auto& line : log.Lines())
        EXPECT_LT(line.text.size(), 2000u);
    // The file as read is kept; the repair is written back small and loads cleanly.
    EXPECT_EQ(w.Prefs().KeptCopies().size(), 1u);
    EXPECT_LT(fs::file_size(path), 2000u);
    log.Clear();
    ProgressWorld again(path);
    EXPECT_EQ(again.inventory->GetPurchasedCharactersIDs(), (V{0, 5}));
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
}

/// Runs `change` during the UI stage of the next frame, where menus change settings and text.
struct AtRender : engine::EngineSystem {
    std::function<void()> change;
    void OnRender(engine::Engine&) override {
        if (change)
            std::exchange(change, nullptr)();
    }
};

struct PaysAtFrameEnd : engine::Component {
    engine::Routine Pay() {
        co_await engine::EndOfFrame{};
        Inventory::Instance->AddCoins(5);
    }
};

TEST_F(StoredProgressTest, EveryChangeIsOnDiskByTheEndOfItsFrame) {
    ProgressWorld w(path);
    AtRender& ui = w.h.engine.AddSystem<AtRender>();
    w.h.Step();
    game::Game& game = *game::Game::Instance;
    game::Characters& cat = w.Catalogue();
    Inventory& inv = *w.inventory;
    inv.AddCharacter(4, 0);
    inv.AddSkin(4, 2);
    w.h.Step();
    struct Change {
        const char* what;
        std::function<void()> apply;
        std::function<bool(const engine::Prefs&)> stored;
    };
    const Change changes[] = {
        {"music", [&] { game.SetMusicIsOn(false); }, [](auto& p) { return p.GetInt("Music") == 0; }},
        {"sound", [&] { game.SetSoundIsOn(false); }, [](auto& p) { return p.GetInt("Sound") == 0; }},
        {"vibrations", [&] { game.SetVibrationIsOn(false); },
         [](auto& p) { return p.GetInt("Vibrations") == 0; }},
        {"chosen fighter", [&] { cat.SetChosenCharacterIndex(4); },
         [](auto& p) { return p.GetInt("ChosenCharacterID") == 4; }},
        {"chosen style", [&] { cat.SetChosenStyleIndex(2); },
         [](auto& p) { return p.GetInt("ChosenSkinID") == 2; }},
        {"character shown in the store", [&] { cat.SetCharacterIndex(7); },
         [](auto& p) { return p.GetInt("CharacterID") == 7; }},
        {"style shown in the store", [&] { cat.SetStyleIndex(3); },
         [](auto& p) { return p.GetInt("SkinID") == 3; }},
        {"nickname", [&] { inv.SetChosenPlayerNickName("Orca"); },
         [](auto& p) { return p.GetString("PlayersNick") == "Orca"; }},
        {"reward", [&] { inv.AddCoins(25); }, [](auto& p) { return p.GetInt("Coins") == 125; }},
    };
    for (const Change& c : changes) {
        const int saves = w.Prefs().SaveCount();
        ui.change = c.apply;
        w.h.Step();
        EXPECT_TRUE(c.stored(ReadBack(path))) << c.what;
        EXPECT_EQ(w.Prefs().SaveCount(), saves + 1) << c.what;
    }
    // A change from a routine that runs after the inventory's end-of-frame save is saved at once.
    w.h.engine.CreateObject("Payer").AddComponent<PaysAtFrameEnd>().StartRoutine(
        w.h.engine.FindObject("Payer")->GetComponent<PaysAtFrameEnd>()->Pay());
    w.h.Step();
    EXPECT_EQ(ReadBack(path).GetInt("Coins"), 130);
    const int saves = w.Prefs().SaveCount();
    w.h.Step(5);
    EXPECT_EQ(w.Prefs().SaveCount(), saves);
}

// The child: loads the progress, then each frame earns a coin, renames the player after the
// balance and flips the music with it, and after the frame (whose end saved the change) reports
// the balance on the pipe. It stops by itself after `frames` frames if nobody kills it.
[[noreturn]] void SaveInABurst(const std::string& path, int report, int frames) {
    {
        ProgressWorld w(path);
        Inventory& inv = *w.inventory;
        for (int i = 0; i < frames; ++i) {
            inv.AddCoins(1);
            inv.SetChosenPlayerNickName("N" + std::to_string(inv.Coins()));
            game::Game::Instance->SetMusicIsOn(inv.Coins() % 2 == 0);
            w.h.Step();
            const int32_t saved = inv.Coins();
            if (::write(report, &saved, sizeof saved) != sizeof saved)
                break;
        }
    }
    ::_exit(0);
}

TEST_F(StoredProgressTest, AProcessKilledDuringABurstOfSavesLosesNothingItReportedSaved) {
    Fresh(RichProfile());
    std::mt19937 random(14);
    int32_t reported = 777;
    int kills = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    for (int round = 0; round < 40 && std::chrono::steady_clock::now() < until; ++round) {
        SCOPED_TRACE(round);
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe[0]);
            SaveInABurst(path, pipe[1], 5000);
        }
        ::close(pipe[1]);
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 30000)(random));
        kills += ::kill(child, SIGKILL) == 0;
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        int32_t value = 0;
        while (::read(pipe[0], &value, sizeof value) == sizeof value)
            reported = std::max(reported, value);
        ::close(pipe[0]);

        engine::LogCapture log;
        engine::Prefs stored;
        ASSERT_TRUE(stored.Open(path)) << log.Lines().front().text;
        const int32_t coins = stored.GetInt("Coins");
        // Every reported save is there; one more may have finished unreported.
        EXPECT_GE(coins, reported);
        EXPECT_LE(coins, reported + 1);
        reported = coins;
        // One save, one whole state.
        EXPECT_EQ(stored.GetString("PlayersNick"), "N" + std::to_string(coins));
        EXPECT_EQ(stored.GetInt("Music", -1), coins % 2 == 0 ? 1 : 0);
        EXPECT_EQ(stored.GetString("ObtainedCharactersIDs"), "AQAAAAAFAAAAAgAAAAgAAAA=");
        EXPECT_TRUE(stored.KeptCopies().empty());
        if (HasFailure())
            break;
    }
    EXPECT_GT(kills, 10);
    EXPECT_GT(reported, 777 + 10); // the children got to save between the kills
}

} // namespace
