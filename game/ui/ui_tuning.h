// Tuning numbers of the menus, each with its unit: the carousels' spin and delayed model swap, the
// arena preview's pose, the tab heights, the scoreboard's delay and the price icon's placement.
// Angles are degrees, times seconds, sizes canvas units. Prices and XP thresholds are constants of
// their carousels (shop_categories.h, playground_category.h); per-arena preview scales are a table
// in playground_category.cpp.
#pragma once

namespace game::ui_tuning {

// --- Carousel spin (carousel_math.h) -----------------------------------------------------------

/// The speed a spin starts from and returns to, and its top speed, degrees per second.
inline constexpr float kRestRotationSpeed = 10.0f;
inline constexpr float kMaxRotationSpeed = 2000.0f;
/// The ramp clock's start value; each frame the speed moves toward the top by the smooth-step of
/// clock / kRampClockSpan, and the clock grows by frame time x itself.
inline constexpr float kRestRotationTime = 30.0f;
inline constexpr float kRampClockSpan = 60.0f;
/// After the top speed the heading settles toward kSettleTarget (the same heading as 180) by
/// frame time x kSettleRate of the gap each frame; it counts as settled within kSettledTolerance.
inline constexpr float kSettleTarget = -540.0f;
inline constexpr float kSettleRate = 10.0f;
inline constexpr float kSettledTolerance = 1.0f;
/// Seconds between a step and the swap of the model while the spin plays.
inline constexpr double kSwapDelay = 0.2;
/// Pitch of a placed arena preview, which lies flat.
inline constexpr float kPreviewPitch = -90.0f;

// --- Tabs (ToggleTabController) ----------------------------------------------------------------

/// Height of the selected tab and of the others.
inline constexpr float kSelectedTabHeight = 120.0f;
inline constexpr float kHiddenTabHeight = 100.0f;

// --- End screens (MatchSummary) ----------------------------------------------------------------

/// Seconds an end screen shows only its title and buttons, so the winner with the crown can be
/// seen, before its scoreboard appears.
inline constexpr double kBoardDelay = 1.5;

// --- Price icon (LeadingIcon) ------------------------------------------------------------------

/// Share of the text-size estimate a label of digits and spaces really takes.
inline constexpr float kDigitShare = 0.82f;

} // namespace game::ui_tuning
