// The play mode named by a play request.
#include "game/app/play_mode.h"

#include "game/app/game.h"

namespace game {

std::optional<PlayMode> PlayModeNamed(std::string_view name) {
    if (name == Game::SINGLEPLAYER_SCENE)
        return PlayMode::Singleplayer;
    if (name == Game::MULTIPLAYER_SCENE)
        return PlayMode::Multiplayer;
    return std::nullopt;
}

} // namespace game
