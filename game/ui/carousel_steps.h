// The step-and-swap sequence every menu carousel shares, written once for the three carousel
// families (store, fighter, arena), which keep their own named fields: a step moves the shown
// index with wrap-around unless the carousel is inactive or mid-spin, then the model is swapped at
// once or, while the spin plays, after the swap delay.
#pragma once

#include "engine/core/routine.h"
#include "game/ui/carousel_math.h"

namespace game::carousel {

/// Swaps the model: at once, or (canAnimate) marks the spin and swaps after kSwapDelay via c.In().
template <typename Carousel> void BeginSwap(Carousel& c) {
    if (!c.canAnimate) {
        c.SpawnInstance();
        return;
    }
    c.isSpawning = true;
    c.canRotate = true;
    c.StartRoutine(c.In());
}

/// The delayed half of BeginSwap.
template <typename Carousel> engine::Routine SwapAfterDelay(Carousel& c) {
    co_await engine::WaitSeconds(kSwapDelay);
    c.SpawnInstance();
}

/// One step (+1 next, -1 previous) among `count` items; `afterStep` runs between the step and
/// the swap (storing the choice, the click).
template <typename Carousel, typename AfterStep>
void StepAndSwap(Carousel& c, int direction, int32_t count, AfterStep afterStep) {
    if (!c.isActive || c.isSpawning)
        return;
    c.itemIndex = direction > 0 ? StepNext(c.itemIndex, count) : StepPrevious(c.itemIndex, count);
    afterStep();
    c.UpdateInstance();
}

} // namespace game::carousel
