// What the store shows when a purchase is refused for want of coins: the buy button turns coral and
// says "NOT ENOUGH COINS" (in place of its coin and words) for a moment, the price beside it shakes, and
// (with vibrations on) a failure pulse. It answers the inventory's ProgressEvents::CoinsRefused while it is
// enabled.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/color.h"

#include <string>

namespace engine::ui {
class Text;
}

namespace game {

class PurchaseRefusal : public engine::Component {
public:
    static constexpr const char* kMessage = "NOT ENOUGH COINS";
    /// Seconds the button keeps the message, and the price shakes.
    static constexpr double kMessageSeconds = 1.6;
    static constexpr double kShakeSeconds = 0.5;
    /// Largest sideways swing of the price, canvas units, and swings per second.
    static constexpr float kShakeAmplitude = 14.0f;
    static constexpr float kShakeRate = 9.0f;

    /// The price label that shakes.
    engine::Ref<engine::ui::Text> price;
    /// The buy button: its face turns coral and its "Label" child says the message.
    engine::ObjectRef action;

    /// Whether the message shows now.
    bool Showing() const { return m_since >= 0.0; }

    void OnEnable() override;
    void OnDisable() override;
    void OnFrameTick() override;

private:
    void Refused();
    /// Gives the button and the price their own look and place back.
    void Restore();

    int m_Handler = 0;
    double m_since = -1.0; // unscaled seconds of the last refusal; negative while none shows
    std::string m_Caption; // the button's own words and face, kept while the message shows
    engine::ui::Color m_Face{};
    engine::Vec2 m_PriceHome{0.0f};
};

} // namespace game
