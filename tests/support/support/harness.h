// Headless test harness: an engine with an exact frame time and helpers to register and load a scene built by
// a lambda.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/log.h"

#include <functional>
#include <string>

namespace test {

class Harness {
public:
    explicit Harness(uint64_t seed = 1) { engine.GetRandom().Seed(seed); }

    /// Runs `count` frames of `dt` seconds (default: one physics step per frame).
    void Step(int count = 1, float dt = engine::Time::kFixedStep) { engine.Frames(count, dt); }
    /// Runs frames until `done()` or `maxFrames`; returns whether `done()` became true.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 1000,
                   float dt = engine::Time::kFixedStep) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            engine.Frame(dt);
        }
        return done();
    }
    /// Registers a scene under `name` and loads it at once (replace mode).
    engine::Scene* LoadScene(const std::string& name,
                             std::function<void(engine::Engine&, engine::Scene&)> build) {
        engine.Scenes().Register(name, std::move(build));
        return engine.Scenes().LoadNow(name);
    }

    engine::Engine engine;
};

/// Presses a key in the input step of the next frame, once.
class PressOnce : public engine::EngineSystem {
public:
    explicit PressOnce(engine::KeyCode key) : m_key(key) {}
    void OnInput(engine::Engine& engine) override {
        if (m_done)
            return;
        engine.GetInput().KeyDown(m_key);
        m_done = true;
    }

private:
    engine::KeyCode m_key;
    bool m_done = false;
};

/// A finger touches `at` (window pixels) in the input step of the next frame and lifts in the one
/// after, once.
class TouchOnce : public engine::EngineSystem {
public:
    explicit TouchOnce(engine::Vec2 at) : m_at(at) {}
    void OnInput(engine::Engine& engine) override {
        if (m_step == 0)
            engine.GetInput().PointerDown(m_at);
        else if (m_step == 1)
            engine.GetInput().PointerUp(m_at);
        ++m_step;
    }

private:
    engine::Vec2 m_at;
    int m_step = 0;
};

} // namespace test
