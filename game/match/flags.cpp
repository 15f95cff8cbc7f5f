// A random picture from a list, shown once.
#include "game/match/flags.h"

#include "engine/core/engine.h"

namespace game {

void Flags::OnFirstTick() {
    if (flags.empty())
        return;
    const int i = GetEngine().GetRandom().Range(0, static_cast<int>(flags.size()));
    if (auto* image = Object().GetComponent<engine::ui::Image>())
        image->SetPicture(flags[static_cast<size_t>(i)]);
}

} // namespace game
