// Arena catalogue: singleton set-up and the chosen arena's preview.
#include "game/progression/playgrounds.h"
#include "game/base/singleton.h"

#include "engine/core/engine.h"
#include "game/progression/progress_events.h"

#include <optional>

namespace game {

// Claims the singleton slot and copies the scene's templates; a duplicate stops before the copy.
// The chosen arena comes from whoever answers ChosenPlaygroundWanted: once at the first tick, and
// afresh on each preview lookup.
void Playgrounds::OnCreate() {
    m_duplicate = !ClaimSingleton(*this);
    if (m_duplicate)
        return;
    Initialize();
}

void Playgrounds::OnFirstTick() {
    if (m_duplicate)
        return;
    std::optional<int32_t> chosen;
    ProgressEvents::Of(GetEngine()).ChosenPlaygroundWanted.Raise(chosen);
    if (chosen)
        templateId = *chosen;
}

void Playgrounds::OnDestroy() {
    ReleaseSingleton(*this);
}

void Playgrounds::Initialize() {
    playgrounds = templates;
}

Playgrounds::Template Playgrounds::GetLastSetTemplate() const {
    std::optional<int32_t> chosen;
    ProgressEvents::Of(GetEngine()).ChosenPlaygroundWanted.Raise(chosen);
    // No answer counts as arena 0, while an answer outside the list gives an empty template; with
    // six entries, 5 is the last valid ID.
    const int32_t id = chosen.value_or(0);
    if (id < 0 || id >= static_cast<int32_t>(playgrounds.size()))
        return {};
    return playgrounds[id];
}

} // namespace game
