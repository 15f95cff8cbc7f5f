// Engine systems: the modules (physics, navigation, rendering, UI, audio) that plug into fixed
// points of the frame. Each overrides only the stages it needs.
#pragma once

namespace engine {

class Engine;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// Frame step 1: pump platform events into Input.
    virtual void OnInput(Engine&) {}
    /// Frame step 3, inside each physics step, after the components' physics ticks: step the
    /// simulation and deliver contact callbacks.
    virtual void OnPhysicsStep(Engine&, float /*dt*/) {}
    /// After the components' frame ticks (step 4).
    virtual void OnFrameUpdate(Engine&, float /*dt*/) {}
    /// After the late ticks (step 6).
    virtual void OnLateUpdate(Engine&, float /*dt*/) {}
    /// Frame step 7: draw the frame and the UI (systems in the order they were added).
    virtual void OnRender(Engine&) {}
    /// End of step 7, after every system rendered: show the frame (swap buffers).
    virtual void OnPresent(Engine&) {}
    /// Called once when the engine shuts down, before the scenes are destroyed.
    virtual void OnShutdown(Engine&) {}
};

} // namespace engine
