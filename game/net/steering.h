// Steering on the wire: a player's joystick direction as two signed bytes per physics tick, the
// same numbers on the player's game, which predicts its own fighter with them, and on the host,
// which drives the fighter with them. Both sides turn the bytes back into the same floats, so the
// prediction and the host's simulation start every tick from one and the same input.
#pragma once

#include "engine/core/math.h"

#include <cstdint>

namespace game::steering {

/// One axis in [-1, 1] as a byte in [-127, 127] (out-of-range and non-finite values are clamped,
/// a non-finite one to 0).
std::int8_t ToByte(float axis);
/// The byte's axis value; -128 (never sent) reads as 0.
float FromByte(std::int8_t b);
/// The direction as it travels: each axis through ToByte and back.
engine::Vec2 Quantised(engine::Vec2 intent);

/// Physics ticks of steering one message carries (the newest last): a lost message is covered by
/// the next ones.
inline constexpr int kTicksPerMessage = 8;
/// A player's game sends its steering every this many physics ticks (50 / 3: about 17 a second).
inline constexpr int kSendEveryTicks = 3;

} // namespace game::steering
