// A random picture from a list, shown once. The draw comes from a generator of its own, seeded by
// the object's instance id, so a cosmetic pick never shifts the match's random sequence.
#include "game/match/flags.h"

#include "engine/core/object.h"
#include "engine/core/random.h"

namespace game {

void Flags::OnFirstTick() {
    if (flags.empty())
        return;
    engine::Random pick(static_cast<uint64_t>(Object().InstanceId()));
    const int i = pick.Range(0, static_cast<int>(flags.size()));
    if (auto* image = Object().GetComponent<engine::ui::Image>())
        image->SetPicture(flags[static_cast<size_t>(i)]);
}

} // namespace game
