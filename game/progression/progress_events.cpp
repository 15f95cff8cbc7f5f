// The per-engine progress events.
#include "game/progression/progress_events.h"

#include "engine/core/engine.h"

namespace game {

// Finds the engine's single event object, adding it on the first call so raisers and subscribers
// meet on the same one.
ProgressEvents& ProgressEvents::Of(engine::Engine& engine) {
    if (ProgressEvents* events = engine.GetSystem<ProgressEvents>())
        return *events;
    return engine.AddSystem<ProgressEvents>();
}

} // namespace game
