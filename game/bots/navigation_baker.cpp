// Run-time bake of the arena's navigation mesh.
#include "game/bots/navigation_baker.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/bots/bot_nav_agent.h"

namespace game {

void NavigationBaker::OnFirstTick() {
    auto* surface = Object().GetComponent<BotNavSurface>();
    if (!surface) {
        engine::LogError(Describe() + " no navigation surface on this object");
        return;
    }
    baked = surface->BuildNavMesh();
}

} // namespace game
