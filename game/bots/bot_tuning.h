// Tuning numbers of the bots, each with its unit: the brain's odds of hunting after a bump, the
// patrol's arrival radius, the bot body's turning and removal, and the name labels over fighters.
// Lengths are world units (1 = 1 m), times seconds. Fields that scenes set per bot (fMax,
// recoveryTime, rememberingEnemyTime, minDelay) keep their defaults on their components.
#pragma once

namespace game::bot_tuning {

// --- Brain (Agent) -----------------------------------------------------------------------------

/// After a bump the brain rolls 0 .. kHuntRollCount - 1 and patrols on a roll at or below the
/// threshold: kLoneThreshold without a spawner or other bots, else
/// kThresholdPerEnemy x the spawner's enemy count + kThresholdOffset.
inline constexpr int kHuntRollCount = 20;
inline constexpr int kLoneThreshold = 5;
inline constexpr int kThresholdPerEnemy = 9;
inline constexpr int kThresholdOffset = -4;

// --- Patrol (PatrollingState) ------------------------------------------------------------------

/// A waypoint counts as reached within (its index + kArrivalRadiusOffset) units, clamped to
/// kMinArrivalRadius .. kMaxArrivalRadius.
inline constexpr float kArrivalRadiusOffset = 2.0f;
inline constexpr float kMinArrivalRadius = 1.7f;
inline constexpr float kMaxArrivalRadius = 5.0f;

// --- Bot body (BotController) ------------------------------------------------------------------

/// How fast the look direction follows the navigation destination, per second (share of the gap
/// closed per frame = frame time x this, at most all of it).
inline constexpr float kTurnSmoothing = 5.0f;
/// Footing: the bot looks this many seconds ahead along its own velocity; when the point it would
/// reach lies more than kEdgeMargin units past the navigation mesh (the island inset by the
/// agent's radius), it drives back toward the mesh instead of along its path, so that it brakes
/// and turns before the edge rather than rolling over it.
inline constexpr float kEdgeLookAhead = 0.8f;
inline constexpr float kEdgeMargin = 0.5f;
/// Seconds after a push begins during which the bot does not fight for its footing: a bump still
/// carries it off.
inline constexpr float kPushedSeconds = 1.2f;
/// Seconds a dead bot stays before it is removed.
inline constexpr float kBotRemovalDelay = 1.0f;

// --- Name labels (PlayerNames) -----------------------------------------------------------------

/// Copies of the scene's label made at set-up; the pool is the label plus its copies.
inline constexpr int kLabelCopies = 4;
/// Where a label floats above its fighter: units up plus units x the fighter's y scale.
inline constexpr float kLabelHeight = 0.7f;
inline constexpr float kLabelScaleHeight = 2.7f;
/// Screen movements of a label up to this many pixels are ignored, so labels do not jitter.
inline constexpr float kJitterLimit = 0.5f;
/// Pixels a label keeps from the screen's edges and from a label it was nudged above, and how many
/// times it may be nudged up before it is left out.
inline constexpr float kLabelScreenMargin = 4.0f;
inline constexpr float kLabelGap = 2.0f;
inline constexpr int kLabelNudges = 3;

} // namespace game::bot_tuning
