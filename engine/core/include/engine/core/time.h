// Frame time, the fixed physics step, the time scale and the frame count. The engine advances it;
// tests step frames with an exact frame time.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr float kFixedStep = 0.02f; // seconds per physics step (50 Hz)

    /// Scaled seconds of the current frame; inside a physics tick, the fixed step.
    float DeltaTime() const { return m_inPhysics ? kFixedStep : m_deltaTime; }
    /// Unscaled seconds of the current frame.
    float UnscaledDeltaTime() const { return m_unscaledDelta; }
    float FixedDeltaTime() const { return kFixedStep; }
    /// Scaled seconds since start.
    double Now() const { return m_time; }
    /// Unscaled seconds since start.
    double UnscaledNow() const { return m_unscaledTime; }
    float TimeScale() const { return m_timeScale; }
    /// Negative or non-finite scales are ignored.
    void SetTimeScale(float scale);
    /// Frames completed since start.
    int64_t FrameCount() const { return m_frameCount; }
    /// Number of the frame running now (1 for the first frame); between frames, the last one's.
    int64_t FrameIndex() const { return m_frameIndex; }
    /// Physics steps taken since start.
    int64_t PhysicsStepCount() const { return m_physicsSteps; }
    bool InPhysicsStep() const { return m_inPhysics; }

private:
    friend class Engine;
    float m_deltaTime = 0.0f;
    float m_unscaledDelta = 0.0f;
    double m_time = 0.0;
    double m_unscaledTime = 0.0;
    float m_timeScale = 1.0f;
    int64_t m_frameCount = 0;
    int64_t m_frameIndex = 0;
    int64_t m_physicsSteps = 0;
    double m_physicsAccumulator = 0.0;
    bool m_inPhysics = false;
};

} // namespace engine
