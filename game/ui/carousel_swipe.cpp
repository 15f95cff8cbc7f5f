// Swiping a carousel (see carousel_swipe.h).
#include "game/ui/carousel_swipe.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace game {

// Turns a press and release of the pointer into a click on one of two step buttons. OnFrameTick
// stores where and when a press began, then on release hands both ends to Judge, whose sign picks
// the button.
int CarouselSwipe::Judge(engine::Vec2 from, engine::Vec2 to, double seconds, float shortSide) const {
    const engine::Vec2 d = to - from;
    // The negated comparisons also reject NaN. With the default limits and a shorter side of 1000,
    // a swipe needs 120 sideways, and at 120 may drift at most 84 vertically.
    if (!(seconds <= double(maxSeconds)) || !(std::abs(d.x) >= minTravel * shortSide) ||
        std::abs(d.y) > maxSlope * std::abs(d.x))
        return 0;
    return d.x < 0.0f ? 1 : -1;
}

void CarouselSwipe::OnFrameTick() {
    const engine::PointerState& pointer = GetEngine().GetInput().Pointer();
    const double now = GetEngine().GetTime().UnscaledNow();
    const engine::ui::UiSystem* ui = engine::ui::FindUiSystem(GetEngine());
    if (pointer.pressed) {
        // Only on the stage: a press on a widget is that widget's.
        m_Tracking = ui && !ui->HitTest(pointer.position);
        m_From = pointer.position;
        m_Since = now;
    }
    if (!pointer.released || !m_Tracking)
        return;
    // Cleared before judging, so one press steps at most once.
    m_Tracking = false;
    const engine::Vec2 screen = ui ? ui->ScreenSize() : engine::ui::UiSystem::kDefaultScreenSize;
    const int step = Judge(m_From, pointer.position, now - m_Since, std::min(screen.x, screen.y));
    if (engine::ui::Button* button = step > 0 ? next.Get() : step < 0 ? previous.Get() : nullptr)
        if (button->Object().ActiveInHierarchy())
            button->Click();
}

} // namespace game
