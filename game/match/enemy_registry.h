// What a fighter's death tells the arena's registry of bots (the bot spawner on the object
// "Scene" is one): the match reports deaths through it without knowing about bots.
#pragma once

#include "engine/core/component.h"

namespace game {

class EnemyRegistry : public engine::Component {
public:
    /// A fighter died or left the match: prune the registry at the end of the frame, then have the
    /// referee count the living fighters again.
    virtual void UpdateEnemyList() = 0;
};

} // namespace game
