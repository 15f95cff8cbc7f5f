// Match benchmarks. In one run: headless matches with the autopilot, timed per frame, against the
// bare physics stepping of the same world for the same steps (the physics world's own step inside
// those frames, timed by two clock systems around it: the same bodies in the same places, so the
// comparison is fair); the arena load from Game::Play() to the end of the match-start job; and
// the peak resident memory of the game's own 100-match headless run (a child process).
#include "content/arenas.h"
#include "content/register.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "game/app/game.h"
#include "game/bots/bots_manager.h"
#include "game/match/bump.h"
#include "game/match/character.h"
#include "game/tools/headless_runner.h"
#include "measure.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

extern char** environ;

namespace {

/// Wall time spent between the two clock systems' physics steps, that is in the physics world's.
struct PhysicsClock {
    bench::Clock::time_point started;
    double seconds = 0.0;
};

class PhysicsClockStart : public engine::EngineSystem {
public:
    explicit PhysicsClockStart(PhysicsClock& clock) : m_clock(clock) {}
    void OnPhysicsStep(engine::Engine&, float) override { m_clock.started = bench::Clock::now(); }

private:
    PhysicsClock& m_clock;
};

class PhysicsClockStop : public engine::EngineSystem {
public:
    explicit PhysicsClockStop(PhysicsClock& clock) : m_clock(clock) {}
    void OnPhysicsStep(engine::Engine&, float) override {
        m_clock.seconds += bench::SecondsSince(m_clock.started);
    }

private:
    PhysicsClock& m_clock;
};

struct Game {
    engine::Engine eng;
    PhysicsClock physicsClock;
    std::unique_ptr<game::HeadlessRunner> runner;
    Game() {
        // Systems step in the order they were added: the physics world between the two clocks.
        eng.AddSystem<PhysicsClockStart>(physicsClock);
        engine::physics::PhysicsWorld::Of(eng);
        eng.AddSystem<PhysicsClockStop>(physicsClock);
        game::SetUpHeadlessEngine(eng);
        eng.GetRandom().Seed(5);
        content::RegisterAll(eng);
        game::HeadlessOptions options;
        for (const auto& a : content::kArenas)
            options.arenaRadii.push_back(a.radius);
        runner = std::make_unique<game::HeadlessRunner>(eng, options);
        runner->Boot();
    }
    ~Game() { eng.Shutdown(); }
};

/// Median wall milliseconds from Play() until the arena's player and four bots stand.
double ArenaLoadMs() {
    Game g;
    return bench::MedianOfRuns(12, [&](int i) {
        const int arena = i % 6;
        game::Game* director = game::Game::Instance.Get();
        director->SetChosenSceneMode(game::Game::SINGLEPLAYER_SCENE);
        director->SetChosenPlaygroundID(arena);
        director->SetPlayer(nullptr);
        const auto t0 = bench::Clock::now();
        director->Play();
        for (int f = 0; f < 1000; ++f) {
            g.runner->Frame();
            auto* bots = g.eng.FindObjectOfType<game::BotsManager>();
            if (director->Player() && bots && bots->EnemiesCount() == 4)
                break;
        }
        const double ms = bench::MsSince(t0);
        for (int f = 0; f < 20; ++f)
            g.runner->Frame();
        return ms;
    });
}

/// Peak resident MiB of `exe --headless --matches 100 --seed 1`, and its summary line.
double HeadlessRunRss(const std::string& exe, std::string& summary) {
    const std::string out = "/tmp/bench_match_headless.txt";
    std::vector<std::string> args = {exe, "--headless", "--matches", "100", "--seed", "1"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1.0;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (FILE* f = std::fopen(out.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, f))
            if (std::string(line).rfind("summary", 0) == 0)
                summary = line;
        std::fclose(f);
    }
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

/// One timed block of seeded headless matches (the same matches every time).
struct MatchRun {
    double gameSeconds = 0.0, bareSeconds = 0.0, simulated = 0.0;
    int64_t steps = 0;
    double Speed() const { return simulated / gameSeconds; }
};

MatchRun TimeMatches(int matches) {
    Game g;
    MatchRun run;
    for (int i = 0; i < matches; ++i) {
        if (!g.runner->StartMatch(i % 6, true))
            continue;
        const int64_t before = g.eng.GetTime().PhysicsStepCount();
        const double simBefore = g.eng.GetTime().Now();
        const double physicsBefore = g.physicsClock.seconds;
        const auto t0 = bench::Clock::now();
        g.runner->FinishMatch(i, i % 6);
        run.gameSeconds += bench::SecondsSince(t0);
        run.bareSeconds += g.physicsClock.seconds - physicsBefore;
        run.simulated += g.eng.GetTime().Now() - simBefore;
        run.steps += g.eng.GetTime().PhysicsStepCount() - before;
    }
    return run;
}

/// Deaths among `matches` seeded headless matches, and how many of them came with no push in the
/// three seconds before: the fighter walked or slid off by itself.
struct Falls {
    int deaths = 0, unpushed = 0, botDeaths = 0, botUnpushed = 0;
};

Falls CountFalls(int matches) {
    constexpr double kPushMemory = 3.0; // seconds
    Game g;
    Falls falls;
    struct Watch {
        int pushes = 0;
        double lastPush = -1e9;
        bool dead = false;
    };
    std::unordered_map<int64_t, Watch> watched;
    g.runner->onFrame = [&] {
        const double now = g.eng.GetTime().Now();
        for (game::Character* c : g.eng.FindObjectsOfType<game::Character>()) {
            Watch& w = watched[c->Object().InstanceId()];
            const auto* bump = c->Object().GetComponent<game::Bump>();
            if (bump && bump->pushesStarted != w.pushes) {
                w.pushes = bump->pushesStarted;
                w.lastPush = now;
            }
            if (c->IsDead() && !w.dead) {
                w.dead = true;
                const bool unpushed = now - w.lastPush > kPushMemory;
                const bool bot = bump && bump->isBot;
                ++falls.deaths;
                falls.unpushed += unpushed;
                falls.botDeaths += bot;
                falls.botUnpushed += bot && unpushed;
            }
        }
    };
    for (int i = 0; i < matches; ++i)
        if (g.runner->StartMatch(i % 6, true))
            g.runner->FinishMatch(i, i % 6);
    g.runner->onFrame = nullptr;
    return falls;
}

} // namespace

int main(int argc, char** argv) {
    engine::SetLogLevel(engine::LogLevel::Warning);

    // Headless matches, each frame timed, with the same world's physics step timed inside them.
    // The same seeded block runs five times; the run of median speed is reported, so one burst of
    // load on the machine does not decide the figure.
    const int kMatches = 12, kRuns = 5;
    std::vector<MatchRun> runs;
    for (int r = 0; r < kRuns; ++r)
        runs.push_back(TimeMatches(kMatches));
    std::sort(runs.begin(), runs.end(),
              [](const MatchRun& a, const MatchRun& b) { return a.Speed() < b.Speed(); });
    const MatchRun& run = runs[runs.size() / 2];

    const double speed = run.Speed();
    const double ratio = bench::Ratio(run.gameSeconds, run.bareSeconds);
    const double steps = static_cast<double>(run.steps);
    std::printf(
        "headless matches: %d, %.0f simulated s in %.3f wall s, %lld physics steps (median of %d runs, "
        "%.0f-%.0f x)\n",
        kMatches, run.simulated, run.gameSeconds, static_cast<long long>(run.steps), kRuns,
        runs.front().Speed(), runs.back().Speed());
    std::printf(
        "bare physics of the same world and steps: %.3f wall s (%.2f us per step; game %.2f us per step)\n",
        run.bareSeconds, run.bareSeconds / steps * 1e6, run.gameSeconds / steps * 1e6);
    bench::Figure("match_sim_speed", speed, "x", 0);
    bench::Figure("match_step_ratio", ratio, "x", 2);

    // Untimed: how fighters die (a bot should fall in by being pushed, not by walking off).
    const int kFallMatches = 60;
    const Falls falls = CountFalls(kFallMatches);
    std::printf("%d matches: %d deaths, %d with no push in the 3 s before (bots: %d of %d)\n", kFallMatches,
                falls.deaths, falls.unpushed, falls.botUnpushed, falls.botDeaths);
    bench::Figure("bot_unpushed_falls", 100.0 * bench::Ratio(falls.botUnpushed, falls.botDeaths), "%", 1);

    const double loadMs = ArenaLoadMs();
    bench::Figure("arena_load_ms", loadMs, "ms", 1);

    if (argc > 1) {
        std::string summary;
        const double rss = HeadlessRunRss(argv[1], summary);
        std::printf("100-match headless run: %s", summary.c_str());
        bench::Figure("headless_rss_mib", rss, "MiB", 1);
    }
    return 0;
}
