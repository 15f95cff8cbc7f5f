// The director placed in an arena scene so that the arena can be opened directly: instead of the
// settings' start values, its first tick initialises the arena's controller and starts the match
// through a short queue of load jobs behind the loading screen.
#pragma once

#include "game/app/game.h"

namespace game {

class StandaloneGame : public Game {
public:
    void OnCreate() override;
    void OnFirstTick() override;

    /// Does nothing when no scene controller is loaded; else runs LoadStandaloneScene().
    engine::Routine StandaloneStart();
    engine::Routine LoadStandaloneScene();
};

} // namespace game
