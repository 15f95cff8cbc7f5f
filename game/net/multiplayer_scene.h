// The arena controller for multiplayer. A placeholder for now: every arena's "Scene" object
// carries it beside SingleplayerScene, and the director removes it in single-player.
#pragma once

#include "game/app/scene.h"

namespace game {

class MultiplayerScene : public Scene {};

} // namespace game
