// Headless matches: plays N whole single-player matches, arenas in turn, with the autopilot in
// place of the joystick, through the real director and load jobs, and prints one line per match
// and a summary. Also the building block of the match tests and benchmarks.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
class Engine;
class SceneObject;
} // namespace engine

namespace game {

/// Fixed frame time of headless runs, in seconds.
inline constexpr float kHeadlessFrameTime = 1.0f / 50.0f;

struct MatchResult {
    int index = 0;
    int arena = 0;
    std::string winner; ///< nickname of the winner; "none" when nobody was left alive
    bool human = false; ///< the winner is the autopilot's fighter
    int kills = 0;      ///< the winner's kills
    double seconds = 0; ///< simulated seconds from the player's spawn to the decision
    bool timedOut = false;
};

struct HeadlessOptions {
    int matches = 1;
    uint64_t seed = 1;
    /// Island radius of each arena id (for the autopilot's edge sense); 10 where missing.
    std::vector<float> arenaRadii;
    /// Simulated seconds after which a match is given up.
    double timeLimit = 600.0;
};

/// Prepares an engine for headless play: physics, navigation and the null renderer and UI.
void SetUpHeadlessEngine(engine::Engine& engine);

/// Each call works on its own engine (made current for the call), so runners of several engines
/// can take turns on one thread.
class HeadlessRunner {
public:
    /// `engine` must be set up and have the content registered.
    HeadlessRunner(engine::Engine& engine, HeadlessOptions options);

    /// Loads the start-up scene and runs frames until the director is ready.
    bool Boot();
    /// Plays one match of `arena`; `index` is only reported.
    MatchResult PlayMatch(int index, int arena);
    /// Asks the director for `arena` and runs frames until the player is spawned; with
    /// `autopilot` the joystick controller is replaced by the autopilot. Null if nothing spawned.
    engine::SceneObject* StartMatch(int arena, bool autopilot);
    /// Runs frames until the referee decides (or the time limit); fills in the result.
    MatchResult FinishMatch(int index, int arena);
    /// One frame of the fixed headless frame time.
    void Frame();
    /// Plays every match of the options and writes the lines to `out`; returns the results.
    std::vector<MatchResult> PlayAll(std::ostream& out);

    /// Called every frame of a match (benchmarks and tests hook in here).
    std::function<void()> onFrame;
    /// Frames run so far.
    int64_t frames = 0;

private:
    engine::Engine& m_Engine;
    double m_MatchStart = 0.0;
    HeadlessOptions m_Options;
};

/// Formats one match line and the summary line.
std::string FormatMatchLine(const MatchResult& r);
std::string FormatSummary(const std::vector<MatchResult>& results);

/// The command-line entry: runs `options` on a fresh headless engine; returns the exit code.
int RunHeadlessMatches(const HeadlessOptions& options,
                       const std::function<void(engine::Engine&)>& registerContent);

} // namespace game
