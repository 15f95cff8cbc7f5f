// What the saved-progress benchmarks start from: the start-up singletons the inventory works with,
// and a well-played profile (every character in every style, both boosts, every arena).
#pragma once

#include "engine/core/engine.h"
#include "game/app/game.h"
#include "game/progression/characters.h"
#include "game/progression/inventory.h"

namespace benchprofile {

/// Creates the director, the catalogue and the inventory, in this order, in the scene being built.
inline void CreateStartupSingletons(engine::Engine& e) {
    e.CreateObject("Game").AddComponent<game::Game>();
    e.CreateObject("Characters").AddComponent<game::Characters>();
    e.CreateObject("Inventory").AddComponent<game::Inventory>();
}

inline void GivePlayedProfile(game::Inventory& inv) {
    for (int c = 0; c < 9; ++c) {
        inv.AddCharacter(c, 0);
        for (int s = 1; s < 4; ++s)
            inv.AddSkin(c, s);
    }
    inv.AddBoost(0);
    inv.AddBoost(1);
    for (int a = 1; a < 6; ++a)
        inv.AddPlayground(a);
}

} // namespace benchprofile
