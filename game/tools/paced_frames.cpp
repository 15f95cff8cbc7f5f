// Frames paced at the wall clock.
#include "game/tools/paced_frames.h"

#include "engine/core/engine.h"
#include "game/tools/headless_runner.h"

#include <thread>

namespace game {

// Runs engine frames of a fixed step against a schedule of due moments in m_Next, which starts at
// construction; Until repeats Frame and tests done first, so a condition that already holds costs
// no frame.
PacedFrames::PacedFrames(engine::Engine& engine) : m_Engine(engine), m_Next(Clock::now()) {}

void PacedFrames::Frame() {
    const auto started = Clock::now();
    m_Engine.Frame(kHeadlessFrameTime);
    const auto now = Clock::now();
    if (onFrame)
        onFrame(std::chrono::duration<double>(now - started).count());
    // Counted from the previous due moment, not from now, so a small overrun shortens the next
    // sleep.
    m_Next += std::chrono::microseconds(static_cast<int64_t>(kHeadlessFrameTime * 1e6));
    if (m_Next > now)
        std::this_thread::sleep_until(m_Next);
    else if (now - m_Next > std::chrono::milliseconds(200))
        m_Next = now; // far behind (a slow machine): do not race to catch up
}

bool PacedFrames::Until(const std::function<bool()>& done, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > end || m_Engine.QuitRequested())
            return false;
        Frame();
    }
    return true;
}

} // namespace game
