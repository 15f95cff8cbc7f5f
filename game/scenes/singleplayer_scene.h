// The arena controller for single-player: brings the joystick, spawns the local player with the
// chosen fighter model, asks the bot spawner for the bots, points the follow camera at the player
// and starts the match ambience.
#pragma once

#include "engine/core/object.h"
#include "game/app/scene.h"

namespace game {

class Player;

class SingleplayerScene : public Scene {
public:
    static constexpr const char* kPlayerTemplate = "Player";
    static constexpr const char* kPlayerName = "Player";

    engine::Ref<game::Player> Player;

    PlayMode Mode() const override { return PlayMode::Singleplayer; }
    /// Makes the arena's match.
    void OnCreate() override;
    engine::Routine Init() override;
    engine::Routine StartScene() override;
    engine::Routine FinishScene() override;
    engine::Routine StartSingleplayer();
    game::Player* SpawnPlayer();
};

} // namespace game
