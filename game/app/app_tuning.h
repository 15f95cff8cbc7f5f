// Tuning numbers of the game flow, each with its unit: the delay of a menu screen change and the
// length of the clean-up after an arena load. The load queue's progress weights belong to its
// definition (BuildLoadQueue in load_jobs.h).
#pragma once

namespace game::app_tuning {

/// Seconds from a screen request (Game::DisplayScreen) to the load of that screen's scene.
inline constexpr double kScreenDelay = 0.1;
/// Frames the clean-up job spans after the loading screen is gone.
inline constexpr int kCleanupFrames = 6;

} // namespace game::app_tuning
