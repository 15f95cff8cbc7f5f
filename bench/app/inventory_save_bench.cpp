// The inventory writes the whole progress after every change that pays, spends or unlocks (at most
// once per frame). This measures what such a frame costs: a frame with one payment (encoding of
// every key plus the atomic, flushed write of the file) against the bare atomic write of the same
// store in the same run, and against a frame without a change.
#include "engine/core/engine.h"
#include "game/app/game.h"
#include "game/progression/characters.h"
#include "game/progression/inventory.h"
#include "measure.h"
#include "played_profile.h"
#include "support/harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("splash-save-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);

    test::Harness h;
    h.engine.GetPrefs().Open((dir / "prefs.json").string());
    h.LoadScene("Boot", [](engine::Engine& e, engine::Scene&) { benchprofile::CreateStartupSingletons(e); });
    h.Step();
    game::Inventory& inv = *game::Inventory::Instance;
    benchprofile::GivePlayedProfile(inv);
    h.Step();

    std::vector<double> paying, idle, bare;
    for (int i = 0; i < rounds; ++i) {
        inv.AddCoins(10);
        auto t0 = bench::Clock::now();
        h.Step();
        paying.push_back(bench::MsSince(t0));

        t0 = bench::Clock::now();
        h.Step();
        idle.push_back(bench::MsSince(t0));

        t0 = bench::Clock::now();
        h.engine.GetPrefs().Save();
        bare.push_back(bench::MsSince(t0));
    }
    const double payingMs = bench::Median(paying), idleMs = bench::Median(idle), bareMs = bench::Median(bare);
    std::printf("frame with a payment: median %.3f ms; frame without: %.4f ms; bare store write: %.3f ms\n",
                payingMs, idleMs, bareMs);
    bench::Figure("inventory_save_frame_ms", payingMs, "ms", 3);
    bench::Figure("inventory_bare_prefs_write_ms", bareMs, "ms", 3);
    bench::Figure("inventory_save_vs_bare_write", bench::Ratio(payingMs, bareMs), "x", 2);
    fs::remove_all(dir);
    return 0;
}
