// The two ways an arena is played: against bots on this client alone, or in a room of the relay.
#pragma once

#include <optional>
#include <string_view>

namespace game {

enum class PlayMode { Singleplayer, Multiplayer };

/// The play mode a play request names ("Singleplayer" or "Multiplayer"), or none for any other text.
std::optional<PlayMode> PlayModeNamed(std::string_view name);

} // namespace game
