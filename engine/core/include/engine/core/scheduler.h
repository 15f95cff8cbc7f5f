// The routine scheduler and the named delayed calls: parks routines by what they wait for and
// resumes them at their step of the frame. Owned by the Engine; components use it through
// Component::StartRoutine / Invoke.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/routine.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class Time;

struct RoutineState {
    RoutineScheduler* scheduler = nullptr;
    Routine root;
    std::coroutine_handle<> leaf; // innermost suspended routine of the nested chain
    Component* owner = nullptr;
    SlotId ownerSlot{};
    WaitKind wait = WaitKind::None;
    double wakeTime = 0.0;
    int64_t stamp = 0; // frame or physics-step count when the wait began
    RoutineHandle target{};
    uint32_t index = 0;
    uint32_t generation = 1;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
    bool inUse = false;
};

class RoutineScheduler {
public:
    RoutineScheduler(const Time& time, const SlotTable& slots) : m_time(time), m_slots(slots) {}
    ~RoutineScheduler();

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t RunningCount() const { return m_running; }

    /// Resumes routines whose wait of this kind is over.
    void ResumeFrameWaits(); // Frame, Seconds and Routine waits
    void ResumePhysicsWaits();
    void ResumeEndOfFrameWaits();

    // Named delayed calls.
    void Invoke(Component& owner, std::string name, double delay, double period, std::function<void()> fn);
    void CancelInvoke(const Component& owner, std::string_view name); // empty name: all of owner's
    bool IsInvoking(const Component& owner, std::string_view name) const;
    void RunDueCalls();

    // Used by the awaitables.
    void Park(RoutineState& state, const WaitAwaiter& wait);

private:
    RoutineState* Resolve(RoutineHandle h) const;
    void Resume(RoutineState& state);
    void Free(RoutineState& state);
    void ResumeList(std::vector<RoutineHandle>& list,
                    bool (RoutineScheduler::*ready)(const RoutineState&) const);
    bool FrameReady(const RoutineState& s) const;
    bool PhysicsReady(const RoutineState& s) const;
    bool AlwaysReady(const RoutineState&) const { return true; }

    const Time& m_time;
    const SlotTable& m_slots; // the owners' engine's
    std::vector<std::unique_ptr<RoutineState>> m_states;
    std::vector<uint32_t> m_free;
    std::vector<RoutineHandle> m_frameWaits;
    std::vector<RoutineHandle> m_physicsWaits;
    std::vector<RoutineHandle> m_endWaits;
    size_t m_running = 0;

    struct Call {
        SlotId owner;
        std::string name;
        double due;
        double period;
        std::function<void()> fn;
        bool cancelled = false;
    };
    std::vector<Call> m_calls;
    int m_callsRunning = 0;
};

} // namespace engine
