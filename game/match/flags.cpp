// A random picture from a list.
#include "game/match/flags.h"

#include "engine/core/engine.h"

namespace game {

void Flags::OnFirstTick() {
    if (flags.empty())
        return;
    shownIndex = GetEngine().GetRandom().Range(0, static_cast<int>(flags.size()));
}

} // namespace game
