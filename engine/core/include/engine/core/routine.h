// Timed routines as C++20 coroutines. A routine is a function returning `Routine` that may
// `co_await` one of:
//   WaitSeconds{s}    - s seconds of scaled time (resumes on the first frame at or after it)
//   NextFrame{}       - the next frame, after the frame ticks
//   NextPhysicsStep{} - the end of the next physics step (after contact callbacks)
//   EndOfFrame{}      - the end of this frame, after rendering
//   SomeRoutine()     - another routine, run nested: this one resumes when it ends
//   handle            - a RoutineHandle of a started routine: resumes the frame after it ended
// Routines are started on a component (`Component::StartRoutine`) and run at once up to their first
// wait. They end with their component (destroyed or its object deactivated) or when stopped.
#pragma once

#include "engine/core/coroutine.h"
#include <cstdint>
#include <utility>

namespace engine {

class RoutineScheduler;
struct RoutineState;

/// Identifies a started routine; stale once it ended.
struct RoutineHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class [[nodiscard]] Routine {
public:
    struct FinalAwaiter;
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept;
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(m_handle); }
    bool Done() const { return !m_handle || m_handle.done(); }

    // Awaiting a routine runs it nested inside the awaiting one.
    bool await_ready() const noexcept { return Done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : m_handle(h) {}
    void Reset() {
        if (m_handle)
            m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

enum class WaitKind : uint8_t { None, Seconds, Frame, PhysicsStep, EndOfFrame, Routine };

/// Common part of the wait awaitables: parks the routine with the scheduler.
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0.0;
    RoutineHandle target{};
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

struct WaitSeconds : WaitAwaiter {
    explicit WaitSeconds(double s) : WaitAwaiter{WaitKind::Seconds, s} {}
};
struct NextFrame : WaitAwaiter {
    NextFrame() : WaitAwaiter{WaitKind::Frame} {}
};
struct NextPhysicsStep : WaitAwaiter {
    NextPhysicsStep() : WaitAwaiter{WaitKind::PhysicsStep} {}
};
struct EndOfFrame : WaitAwaiter {
    EndOfFrame() : WaitAwaiter{WaitKind::EndOfFrame} {}
};
inline WaitAwaiter operator co_await(RoutineHandle handle) {
    return WaitAwaiter{WaitKind::Routine, 0.0, handle};
}

} // namespace engine
