// The "+25" that rises just after a coin or XP counter's number when a reward, a gift or a kill pays
// out: it
// follows the inventory's balance and, whenever the balance grows, shows the gain on its text for
// a moment, rising and fading. The balance at its first look (a loaded profile) and any spending
// show nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <cstdint>

namespace engine::ui {
class Text;
}

namespace game {

class GainPop : public engine::Component {
public:
    enum class Kind { Coins, XP };
    Kind kind = Kind::Coins;
    /// Seconds a gain shows.
    static constexpr double kSeconds = 1.6;
    /// How far it rises meanwhile, in canvas units.
    static constexpr float kRise = 26.0f;
    /// The counter's number: the gain stands just after its last digit (canvas units between), so
    /// it keeps close to the counter and clear of what stands beyond (an end screen's banner).
    engine::Ref<engine::ui::Text> value;
    static constexpr float kGap = 10.0f;

    /// The gain shown now, 0 when none shows.
    int32_t Shown() const { return m_gain; }

    void OnFirstTick() override;
    void OnFrameTick() override;

private:
    int32_t Balance() const;
    void Show(double elapsed);

    int32_t m_last = 0;
    bool m_known = false;
    int32_t m_gain = 0;
    double m_since = 0.0; // unscaled seconds the gain appeared
    engine::Vec2 m_home{0.0f};
};

} // namespace game
