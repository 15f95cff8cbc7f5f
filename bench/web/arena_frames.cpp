// The desktop side of the browser frame comparisons (bench/web/run.sh): the arena Level0 opened
// as a match (the player and four bots: five fighters, seeded as the browser page is) in a 390x844 window (or
// the WIDTHxHEIGHT given as the argument: a small one, where drawing pixels costs little) under Xvfb with
// Mesa, with the systems the game runs (window, renderer, silent audio, haptics, UI), frames timed on the
// wall clock as the game's loop does. Prints the median frame after a warm-up; the browser page runs the same
// arena through the same code (index.html?scene=Level0).
#include "content/register.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/fx/haptics.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/ui/ui_system.h"
#include "measure.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// The seed of every random draw (fighters, bots), and the span of the match timed: the same as
// web_bench.mjs asks of the browser page (?seed=, its warm-up and its window).
constexpr uint64_t kSeed = 6;
constexpr double kWarmUpMs = 3000.0, kTimedMs = 2000.0;

} // namespace

int main(int argc, char** argv) {
    int width = 390, height = 844;
    if (argc > 1 && (std::sscanf(argv[1], "%dx%d", &width, &height) != 2 || width < 16 || height < 16 ||
                     width > 4096 || height > 4096)) {
        std::fprintf(stderr, "usage: bench_web_arena [WIDTHxHEIGHT]\n");
        return 2;
    }
    engine::Engine e;
    e.GetRandom().Seed(kSeed);
    engine::render::WindowOptions options;
    options.width = width;
    options.height = height;
    options.vsync = false;
    auto& window = e.AddSystem<engine::render::WindowSystem>(options);
    if (!window.Open()) {
        std::fprintf(stderr, "bench_web_arena: no display (run it under xvfb-run)\n");
        return 1;
    }
    e.AddSystem<engine::render::RenderSystem>(&window);
    e.AddSystem<engine::audio::AudioSystem>(engine::audio::AudioOptions{.silent = true});
    e.AddSystem<engine::fx::Haptics>();
    e.AddSystem<engine::ui::UiSystem>();
    content::RegisterAll(e);
    e.Scenes().LoadNow("Level0");

    // Three seconds of warm-up (meshes uploaded, the match under way), then the frames of the
    // next two, the span web_bench.mjs times in the browser with the same seed: all five fighters
    // are still on the island then (later they fall one by one, and once the player has, the
    // camera looks at the water where it fell).
    std::vector<double> times;
    const auto start = bench::Clock::now();
    auto last = start;
    for (double since = 0.0; since < kWarmUpMs + kTimedMs; since = bench::MsSince(start)) {
        const auto t0 = bench::Clock::now();
        const float dt = float(bench::MsSince(last) / 1000.0);
        last = t0;
        e.Frame(dt > 0.0f ? dt : 1.0f / 60.0f);
        if (since >= kWarmUpMs)
            times.push_back(bench::MsSince(t0));
    }
    const bench::Spread spread = bench::SpreadOf(times);
    std::printf("desktop (Mesa), Level0 match at %dx%d: median %.2f ms, p95 %.2f ms\n", width, height,
                spread.median, spread.p95);
    std::printf("native_median_ms %.3f\n", spread.median);
    e.Shutdown();
    return 0;
}
