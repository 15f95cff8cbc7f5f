// The frame loop: a loop on the desktop, emscripten's main loop in the browser.
#include "engine/core/frame_loop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <memory>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

namespace {

struct LoopState {
    std::function<bool()> frame;
    std::function<void()> done;
};

void RunOneFrame(void* arg) {
    auto* state = static_cast<LoopState*>(arg);
    if (state->frame())
        return;
    emscripten_cancel_main_loop();
    std::unique_ptr<LoopState> owned(state);
    owned->done();
}

} // namespace

void RunFrameLoop(std::function<bool()> frame, std::function<void()> done) {
    auto* state = new LoopState{std::move(frame), std::move(done)}; // freed after the last frame
    // 0: at the display's rate (requestAnimationFrame); true: leave main() here, stack kept.
    emscripten_set_main_loop_arg(RunOneFrame, state, 0, true);
}

#else

void RunFrameLoop(std::function<bool()> frame, std::function<void()> done) {
    while (frame()) {
    }
    done();
}

#endif

} // namespace engine
