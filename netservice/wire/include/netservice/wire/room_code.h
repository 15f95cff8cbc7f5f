// Room codes: the short names friends type or share to meet in a room of their own. Five
// characters from an alphabet without look-alikes (no 0/O, no 1/I/L), so a code read off a
// screen or said aloud is typed right. A friends' room is a hosted room named by its code and
// created unlisted, so random matchmaking never joins it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace netservice {

inline constexpr std::size_t kRoomCodeLength = 5;
/// 31 letters and digits; every code is one of 31^5 (about 28.6 million).
inline constexpr std::string_view kRoomCodeAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";

/// A code made from 64 random bits (the caller's generator).
std::string MakeRoomCode(std::uint64_t randomBits);
/// True for exactly kRoomCodeLength characters of the alphabet.
bool IsRoomCode(std::string_view text);
/// What a player typed or a link carried, as a code: case folded, spaces and dashes dropped;
/// empty when it is no code.
std::string ReadRoomCode(std::string_view text);

} // namespace netservice
