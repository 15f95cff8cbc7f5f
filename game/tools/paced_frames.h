// Frames paced at the wall clock: each frame of the fixed headless frame time runs at its
// wall-clock moment, as a player's would, for runs that meet other clients in real time (online
// play, and the benchmarks that compare frame costs at that pace).
#pragma once

#include <chrono>
#include <functional>

namespace engine {
class Engine;
}

namespace game {

class PacedFrames {
public:
    using Clock = std::chrono::steady_clock;

    explicit PacedFrames(engine::Engine& engine);
    /// Runs one frame, then sleeps until the next one is due.
    void Frame();
    /// Runs frames until `done` holds or `seconds` of wall time pass (or the app quits); returns done().
    bool Until(const std::function<bool()>& done, double seconds);

    /// Called after each frame with the wall seconds the frame itself took (the sleep left out).
    std::function<void(double frameSeconds)> onFrame;

private:
    engine::Engine& m_Engine;
    Clock::time_point m_Next;
};

} // namespace game
