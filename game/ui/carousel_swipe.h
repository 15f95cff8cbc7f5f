// Swiping a carousel: a finger (or the mouse) that presses on the screen's free space (not on a
// widget), travels sideways and lifts within a moment steps the carousel as its arrow buttons
// do: a swipe to the left shows the next item, to the right the previous one. It presses the
// shared arrow buttons, so it steps whichever tab's carousel they drive.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine::ui {
class Button;
}

namespace game {

class CarouselSwipe : public engine::Component {
public:
    engine::Ref<engine::ui::Button> previous;
    engine::Ref<engine::ui::Button> next;
    /// The sideways travel that makes a swipe, as a share of the screen's shorter side.
    float minTravel = 0.12f;
    /// Longest press that counts, seconds; and how much it may travel up or down per sideways.
    float maxSeconds = 0.8f;
    float maxSlope = 0.7f;

    /// -1 (previous), +1 (next) or 0 for a press from `from` to `to` that took `seconds` on a
    /// screen whose shorter side is `shortSide` pixels.
    int Judge(engine::Vec2 from, engine::Vec2 to, double seconds, float shortSide) const;

    void OnFrameTick() override;

private:
    bool m_Tracking = false;
    engine::Vec2 m_From{0.0f};
    double m_Since = 0.0;
};

} // namespace game
