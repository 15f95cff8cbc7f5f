// Tuning numbers of a match, each with its unit: the fighters' speed, drive and growth, the bump's
// push and its delivery, the follow camera, the referee's delays and the kill label. Lengths are
// world units (1 = 1 m), times seconds, angles degrees unless a name says otherwise. The numbers
// the whole game shares (fighters per match, rewards, font sizes) are Config's; the values of the
// fighter templates (mass, drag, colliders, navigation agents) are content's, in
// content/src/match/match_tuning.h.
#pragma once

namespace game::match_tuning {

// --- Fighters (Character, Player) --------------------------------------------------------------

/// Speed cap of a fighter while no push has raised it, units per second.
inline constexpr float kDefaultVMax = 5.5f;
/// Drive force per physics step = the drive factor f x this.
inline constexpr float kDriveMultiplier = 3.5f;
/// Scale added per axis for a kill: (the victim's kills + 1) x this.
inline constexpr float kGrowthStep = 0.3f;
/// Seconds from a kill to the start of the growth, and how long the growth takes.
inline constexpr float kGrowthDelay = 0.3f;
inline constexpr float kGrowthDuration = 0.6f;
/// A joystick direction whose squared length is at most this leaves the heading as it is.
inline constexpr float kTurnThreshold = 1e-6f;
/// Seconds from the human fighter's first tick until its body leaves kinematic mode.
inline constexpr float kPlayerStartDelay = 0.3f;
/// Seconds a dead human's fighter stays before it is removed.
inline constexpr float kPlayerRemovalDelay = 1.0f;

// --- Bump ------------------------------------------------------------------------------------

/// Bump size of every new fighter; each kill adds the victim's size.
inline constexpr float kStartSize = 2.0f;
/// Angle factor when both last velocities point the same way, and when they meet head-on.
inline constexpr float kAngleForceSame = 30.0f;
inline constexpr float kAngleForceHeadOn = 2.2f;
/// Factor of the base push: direction x the other's size x angle factor x this / own size.
inline constexpr float kPushMultiplier = 3.0f;
/// Share of the push left to a fighter that rams another from behind.
inline constexpr float kPredatorFactor = 0.25f;
/// A rear hit counts only below this normalised angle (0.9 = 162 degrees).
inline constexpr float kRearHitLimit = 0.9f;
/// A boosted push is multiplied by the hit fighter's own size x this.
inline constexpr float kBoostFactor = 3.0f;
/// Weight of a push applied (in single-player and on a room's host alike).
inline constexpr float kSingleplayerWeight = 0.35f;
/// A push is this many equal impulses, this many physics steps (1/50 s each) apart.
inline constexpr int kImpulsesPerPush = 3;
inline constexpr int kPhysicsStepsBetweenImpulses = 3;
/// Seconds a rear-hit fighter's raised speed cap is held: angle factor x size x this.
inline constexpr float kDelayFactor = 0.01f;
/// Seconds added to that hold before the speed cap returns.
inline constexpr float kExtraHold = 0.1f;
/// Where the boost effect sits on its fighter: units up, and units back x the fighter's y scale.
inline constexpr float kBoostFxHeight = 1.0f;
inline constexpr float kBoostFxBack = 0.2f;
/// The camera shake of a boosted hit: magnitude and roughness (shaker units), fade-in and
/// fade-out in seconds.
inline constexpr float kShakeMagnitude = 4.0f;
inline constexpr float kShakeRoughness = 4.0f;
inline constexpr float kShakeFadeIn = 0.1f;
inline constexpr float kShakeFadeOut = 0.3f;

// --- Follow camera -----------------------------------------------------------------------------

/// Pitch difference left alone, degrees, and the rate the rig's pitch returns, degrees per second.
inline constexpr float kPitchTolerance = 0.1f;
inline constexpr float kPitchReturnRate = 50.0f;
/// Where the rig glides to in front of a winning player: distance in front and height above, each
/// x the player's y scale.
inline constexpr float kWinnerDistance = 4.0f;
inline constexpr float kWinnerHeight = 1.5f;
/// Seconds before the glide to the winner starts, and how long it takes.
inline constexpr float kWinnerGlideDelay = 0.2f;
inline constexpr float kWinnerGlideDuration = 1.0f;
/// How fast the rig turns toward the winner, radians per second.
inline constexpr float kWinnerTurnRate = 3.0f;

// --- Referee (SceneController) -----------------------------------------------------------------

/// Seconds from the end of a match in a room (won, lost or joined too late) to the main menu.
inline constexpr float kAutoLeaveDelay = 5.0f;
/// Seconds the arena says that the connection to the room was lost before the main menu.
inline constexpr float kConnectionLostDelay = 2.5f;
/// Seconds from the victory screen to the victory effects around the player.
inline constexpr float kVictoryEffectDelay = 0.7f;
// --- Kill label (PlayerKills) ------------------------------------------------------------------

/// Seconds from the label's first tick until it looks up the player, and from a kill until the
/// label's animation plays.
inline constexpr float kKillLabelStartDelay = 1.0f;
inline constexpr float kKillLabelDisplayDelay = 0.1f;
/// Where the label floats above the player: units up plus units x the player's y scale, in
/// single-player and in a room.
inline constexpr float kKillLabelHeight = 0.5f;
inline constexpr float kKillLabelScaleHeight = 2.5f;
inline constexpr float kKillLabelRoomHeight = 1.0f;
inline constexpr float kKillLabelRoomScaleHeight = 3.0f;

} // namespace game::match_tuning
