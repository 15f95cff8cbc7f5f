// Headless matches with the autopilot.
#include "game/tools/headless_runner.h"
#include "game/tools/result_fields.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_system.h"
#include "game/app/game.h"
#include "game/match/character.h"
#include "game/match/match.h"
#include "game/match/player.h"
#include "game/match/scene_controller.h"
#include "game/scenes/singleplayer_scene.h"
#include "game/tools/autopilot.h"
#include "game/tools/seconds_spread.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <utility>

namespace game {

// Can be called for an engine that already has a UI system: a second one is not added.
void SetUpHeadlessEngine(engine::Engine& engine) {
    engine.SetHeadless(true);
    engine::physics::PhysicsWorld::Of(engine);
    // No render system: nothing is drawn, and cameras keep their default pixel size.
    if (!engine.GetSystem<engine::ui::UiSystem>())
        engine.AddSystem<engine::ui::UiSystem>();
}

// The engine is held by reference and must outlive the runner; the options are the runner's own
// copy.
HeadlessRunner::HeadlessRunner(engine::Engine& engine, HeadlessOptions options)
    : m_Engine(engine), m_Options(std::move(options)) {}

void HeadlessRunner::Frame() {
    engine::EngineScope scope(m_Engine); // also for the onFrame hook
    m_Engine.Frame(kHeadlessFrameTime);
    ++frames;
    if (onFrame)
        onFrame();
}

// Two waits: up to 20 frames for the director to appear, then 20 more whether or not it did, so
// that start-up work can settle. The result is read after both, so a director that vanished
// meanwhile counts as a failure.
bool HeadlessRunner::Boot() {
    engine::EngineScope scope(m_Engine);
    if (!m_Engine.Scenes().IsRegistered(kStartupScene))
        return false;
    m_Engine.Scenes().LoadNow(kStartupScene);
    for (int i = 0; i < 20 && !Game::Instance; ++i)
        Frame();
    for (int i = 0; i < 20; ++i)
        Frame();
    return static_cast<bool>(Game::Instance);
}

engine::SceneObject* HeadlessRunner::StartMatch(int arena, bool autopilot) {
    engine::EngineScope scope(m_Engine);
    Game* game = Game::Instance.Get();
    if (!game)
        return nullptr;
    game->SetChosenSceneMode(Game::SINGLEPLAYER_SCENE);
    game->SetChosenPlaygroundID(arena);
    game->SetPlayer(nullptr);
    // The arena left behind keeps its match until it is unloaded: the new one is another.
    const engine::Ref<Match> previous = Match::Of(m_Engine);
    game->Play();

    engine::ObjectRef player;
    // At the fixed frame time of 0.02 s, 2000 frames give the load and spawn 40 simulated seconds.
    for (int i = 0; i < 2000 && !player; ++i) {
        Frame();
        const Match* match = Match::Of(m_Engine);
        engine::SceneObject* p = match && match != previous.Get() ? match->OwnFighter() : nullptr;
        if (p && p->GetComponent<Player>())
            player = p;
    }
    if (!player)
        return nullptr;
    // Taken once the fighter exists, so loading time counts neither in the reported seconds nor
    // against the time limit.
    m_MatchStart = m_Engine.GetTime().Now();
    if (autopilot) {
        // The id is checked for being negative before the cast, which would otherwise turn -1 into
        // a huge index. Arenas beyond the radius list use the default of 10.
        const bool known = arena >= 0 && static_cast<size_t>(arena) < m_Options.arenaRadii.size();
        Autopilot::TakeOver(*player, known ? m_Options.arenaRadii[static_cast<size_t>(arena)]
                                           : Autopilot::kDefaultEdgeRadius);
    }
    return player.Get();
}

// Needs a StartMatch before it, which sets m_MatchStart. The referee is looked up once and held by
// a reference that turns empty when its arena is unloaded; that is one of the three ways out of
// the loop.
MatchResult HeadlessRunner::FinishMatch(int index, int arena) {
    engine::EngineScope scope(m_Engine);
    MatchResult result;
    result.index = index;
    result.arena = arena;
    engine::Ref<SceneController> referee = m_Engine.FindObjectOfType<SceneController>();
    RosterEntry winner;
    while (true) {
        Frame();
        const double elapsed = m_Engine.GetTime().Now() - m_MatchStart;
        result.seconds = elapsed;
        if (!referee)
            break; // the arena was left: nobody was alive at the last count
        // Tested before the time limit, so a match decided on the very frame the limit passes
        // still counts as decided.
        if (referee->winnerDetected) {
            for (const RosterEntry& w : referee->AllWarriors()) {
                engine::SceneObject* o = w.fighter.Get();
                const Character* c = o ? o->GetComponent<Character>() : nullptr;
                // The entry is copied, so the kills and ownership read after the loop don't depend
                // on the roster staying as it is.
                if (c && c->isWinner)
                    winner = w;
            }
            break;
        }
        if (elapsed > m_Options.timeLimit) {
            result.timedOut = true;
            break;
        }
    }
    if (winner.fighter) {
        // The line names the winner's object: "Player" for the human, whatever nickname is chosen.
        result.winner = winner.fighter->Name();
        result.human = winner.own;
        result.kills = winner.kills;
    } else {
        result.winner = "none";
    }
    // Let the victory play out for a moment, as a player would see it.
    for (int i = 0; i < 10; ++i)
        Frame();
    return result;
}

// A match that never spawned its player is still returned as a result, with no winner and 0
// seconds, so PlayAll prints one line per requested match.
MatchResult HeadlessRunner::PlayMatch(int index, int arena) {
    if (!StartMatch(arena, true)) {
        MatchResult failed;
        failed.index = index;
        failed.arena = arena;
        failed.winner = "none";
        return failed;
    }
    return FinishMatch(index, arena);
}

std::string FormatMatchLine(const MatchResult& r) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", r.seconds);
    std::ostringstream out;
    out << "match " << r.index << " arena=" << r.arena << " winner=" << FieldValue(r.winner)
        << " human=" << (r.human ? 1 : 0) << " kills=" << r.kills << " seconds=" << seconds;
    return out.str();
}

// Each result counts, including matches that timed out or never started; the latter bring 0
// seconds into the median.
std::string FormatSummary(const std::vector<MatchResult>& results) {
    std::vector<double> secs;
    int wins = 0;
    for (const auto& r : results) {
        secs.push_back(r.seconds);
        wins += r.human ? 1 : 0;
    }
    const SecondsSpread spread = SpreadOf(std::move(secs));
    char buf[160];
    std::snprintf(buf, sizeof buf, "summary matches=%zu human_wins=%d median_seconds=%.1f max_seconds=%.1f",
                  results.size(), wins, spread.median, spread.max);
    return buf;
}

std::vector<MatchResult> HeadlessRunner::PlayAll(std::ostream& out) {
    std::vector<MatchResult> results;
    constexpr int kArenaCount = 6;
    for (int i = 0; i < m_Options.matches; ++i) {
        // Arena ids wrap round: match 7 is played in arena 1. All matches share one engine, so its
        // random sequence runs on from match to match.
        results.push_back(PlayMatch(i, i % kArenaCount));
        // std::endl flushes after each match, so a reader of a long run sees the lines as they
        // come.
        out << FormatMatchLine(results.back()) << std::endl;
    }
    out << FormatSummary(results) << std::endl;
    return results;
}

int RunHeadlessMatches(const HeadlessOptions& options,
                       const std::function<void(engine::Engine&)>& registerContent) {
    engine::SetLogLevel(engine::LogLevel::Warning);
    engine::Engine eng;
    // Seeded before content is registered and the first scene loads, so that whatever draws from
    // this generator in those steps follows the seed as well.
    eng.GetRandom().Seed(options.seed);
    // No preference file: progress of headless matches stays in memory.
    SetUpHeadlessEngine(eng);
    registerContent(eng);
    HeadlessRunner runner(eng, options);
    if (!runner.Boot()) {
        engine::LogError("Headless matches: the start-up scene did not bring up the director");
        return 1;
    }
    runner.PlayAll(std::cout);
    eng.Shutdown();
    return 0;
}

} // namespace game
