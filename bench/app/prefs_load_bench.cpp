// A start that restores the progress from a hostile 470 KB preference file (20,000 copies of one
// character ID, 50,000 styles for one character, 16,500 boosts, a 20 KB nickname) against the
// same start from the file of a well-played profile, in the same run. Each start is measured from
// opening the file to the end of the inventory's load: a new engine, the file read, the start-up
// singletons created and their first ticks run. Writing the repair back is a save like any other
// and is left out (measured by inventory_save_bench).
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/app/game.h"
#include "game/progression/characters.h"
#include "game/progression/inventory.h"
#include "game/progression/prefs_array_codec.h"
#include "measure.h"
#include "played_profile.h"
#include "support/harness.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// Created after the inventory: its first tick comes right after the inventory's load.
struct LoadDone : engine::Component {
    bench::Clock::time_point at;
    void OnFirstTick() override { at = bench::Clock::now(); }
};

/// Microseconds from opening `path` to the restored progress; the file is put back first from
/// `original`, and the copies a damaged start keeps are removed after.
double TimedStart(const fs::path& original, const fs::path& path) {
    fs::copy_file(original, path, fs::copy_options::overwrite_existing);
    const auto start = bench::Clock::now();
    double us = 0.0;
    {
        test::Harness h;
        h.engine.GetPrefs().Open(path.string());
        h.LoadScene("Boot", [](engine::Engine& e, engine::Scene&) {
            benchprofile::CreateStartupSingletons(e);
            e.CreateObject("LoadDone").AddComponent<LoadDone>();
        });
        h.Step();
        us = std::chrono::duration<double, std::micro>(
                 h.engine.FindObject("LoadDone")->GetComponent<LoadDone>()->at - start)
                 .count();
        for (const std::string& copy : h.engine.GetPrefs().KeptCopies())
            fs::remove(copy);
    }
    return us;
}

void WriteNormal(const std::string& path) {
    test::Harness h;
    h.engine.GetPrefs().Open(path);
    h.LoadScene("Boot", [](engine::Engine& e, engine::Scene&) { benchprofile::CreateStartupSingletons(e); });
    h.Step();
    game::Inventory& inv = *game::Inventory::Instance;
    benchprofile::GivePlayedProfile(inv);
    inv.AddCoins(12345);
    inv.SetChosenPlayerNickName("Walrus");
    inv.StoreValues();
}

void WriteHostile(const std::string& path) {
    engine::Prefs p;
    p.Open(path);
    std::vector<int32_t> ids{5};
    ids.insert(ids.end(), 19999, 0);
    p.SetInt("ObtainedCharactersCount", static_cast<int>(ids.size()));
    game::PrefsArrayCodec::SetIntArray(p, "ObtainedCharactersIDs", ids);
    std::vector<int32_t> styles, boosts;
    for (int i = 0; i < 50000; ++i)
        styles.push_back(i % 5);
    game::PrefsArrayCodec::SetIntArray(p, "ObtainedCharacterSkins0", styles);
    for (int i = 0; i < 16500; ++i)
        boosts.push_back(i % 2);
    game::PrefsArrayCodec::SetIntArray(p, "Boosts", boosts);
    p.SetString("PlayersNick", std::string(20000, 'w'));
    p.Save();
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 100;
    engine::SetLogLevel(engine::LogLevel::Error); // the hostile start's warnings, once per round
    const fs::path dir = fs::temp_directory_path() / ("splash-load-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path normal = dir / "normal.json", hostile = dir / "hostile.json", path = dir / "prefs.json";
    WriteNormal(normal.string());
    WriteHostile(hostile.string());

    std::vector<double> normalUs, hostileUs;
    for (int i = 0; i < rounds; ++i) {
        normalUs.push_back(TimedStart(normal, path));
        hostileUs.push_back(TimedStart(hostile, path));
    }
    const double n = bench::Median(normalUs), x = bench::Median(hostileUs);
    std::printf("start from a %.0f KB hostile file: median %.0f us; from a %.1f KB played profile: %.0f us\n",
                double(fs::file_size(hostile)) / 1024.0, x, double(fs::file_size(normal)) / 1024.0, n);
    bench::Figure("prefs_hostile_load_us", x, "us", 0);
    bench::Figure("prefs_normal_load_us", n, "us", 0);
    bench::Figure("prefs_hostile_load_ratio", bench::Ratio(x, n), "x", 2);
    fs::remove_all(dir);
    return 0;
}
