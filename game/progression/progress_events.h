// The progress events of one engine, for the layers above progression: the inventory raises them,
// the HUD shows the new balances, the store a refused payment, and the director keeps the three
// settings and the chosen arena.
// One per engine, added on first use, so a subscriber need not wait for the inventory to exist.
#pragma once

#include "engine/core/event.h"
#include "engine/core/system.h"

#include <cstdint>
#include <optional>

namespace engine {
class Engine;
}

namespace game {

/// The music, sound and vibration settings, stored with the progress.
struct Settings {
    bool musicIsOn = true;
    bool soundIsOn = true;
    bool vibrationIsOn = true;
};

class ProgressEvents : public engine::EngineSystem {
public:
    /// The engine's progress events.
    static ProgressEvents& Of(engine::Engine& engine);

    /// The coin balance, and the XP total, is now the value.
    engine::Event<int32_t> CoinsChanged;
    engine::Event<int32_t> XPChanged;
    /// A payment of this many coins was refused: the balance is below it. The store shows it.
    engine::Event<int32_t> CoinsRefused;
    /// The owned-boost icon is to be shown (true) or hidden.
    engine::Event<bool> BoostIconShown;
    /// The stored settings were read; the holder of the settings takes them.
    engine::Event<const Settings&> SettingsLoaded;
    /// A save asks for the settings; stays empty when nobody holds them, and then none are stored.
    engine::Event<std::optional<Settings>&> SettingsWanted;
    /// Asks for the ID of the arena chosen to play; stays empty when nobody holds the choice.
    engine::Event<std::optional<int32_t>&> ChosenPlaygroundWanted;
};

} // namespace game
