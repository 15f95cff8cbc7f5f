// Routine coroutines and their scheduler: parking by wait kind, resuming at the frame's steps,
// stopping (deferred while a routine is on the call stack), and the named delayed calls.
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/core/time.h"

#include <exception>

namespace engine {

// --- coroutine plumbing ---------------------------------------------------------------------------

Routine::FinalAwaiter Routine::promise_type::final_suspend() noexcept {
    return {};
}

// The exception is logged and swallowed here, then the coroutine goes on to its final suspend. A
// parent awaiting a nested routine therefore resumes as if the child had ended normally.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        LogError(Str("Routine ended by an exception: ", e.what()));
    } catch (...) {
        LogError("Routine ended by an unknown exception");
    }
}

// Runs when a routine reaches its end. A nested one moves leaf back to its parent and transfers
// straight into it; a root marks the state finished and returns a no-op handle, so control falls
// back to RoutineScheduler::Resume, which frees the state.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& promise = h.promise();
    if (promise.continuation) { // nested: hand control back to the awaiting routine
        if (promise.state)
            promise.state->leaf = promise.continuation;
        return promise.continuation;
    }
    if (promise.state)
        promise.state->finished = true;
    return std::noop_coroutine();
}

// Awaiting a routine makes it the child of the current one. Both share one RoutineState, and leaf
// must follow the innermost coroutine because that is the one Resume continues. Returning the
// child's handle starts it at once, without waiting for a frame.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& child = m_handle.promise();
    child.state = parent.promise().state;
    child.continuation = parent;
    if (child.state)
        child.state->leaf = m_handle;
    return m_handle;
}

// Relies on the promise's state being set, which Start does before the first resume and nested
// awaits pass down to their children.
void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    RoutineState* state = h.promise().state;
    state->leaf = h;
    state->scheduler->Park(*state, *this);
}

// --- scheduler ------------------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() {
    for (auto& state : m_states)
        if (state->inUse)
            state->root = Routine{};
}

// Runs the routine up to its first wait before returning. A routine that finishes in that first
// run is already freed, so the returned handle no longer resolves.
RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid() || routine.Done())
        return {};
    uint32_t index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        index = static_cast<uint32_t>(m_states.size());
        m_states.push_back(std::make_unique<RoutineState>());
        m_states.back()->index = index;
    }
    // The reference survives growth of m_states, since the vector holds pointers; the routine may
    // start others while it runs.
    RoutineState& s = *m_states[index];
    s.scheduler = this;
    s.root = std::move(routine);
    s.root.m_handle.promise().state = &s;
    s.leaf = s.root.m_handle;
    s.owner = &owner;
    s.ownerSlot = owner.Slot();
    s.wait = WaitKind::None;
    s.running = s.finished = s.stopRequested = false;
    s.inUse = true;
    ++m_running;
    ++owner.m_routineCount;
    // Taken before Resume, because Free changes the generation and could hand the slot to another
    // routine.
    const RoutineHandle handle{s.index, s.generation};
    Resume(s);
    return handle;
}

// A slot is reused with a new generation, so an old handle to it yields null instead of the newer
// routine.
RoutineState* RoutineScheduler::Resolve(RoutineHandle h) const {
    if (h.index >= m_states.size())
        return nullptr;
    RoutineState* s = m_states[h.index].get();
    return s->inUse && s->generation == h.generation ? s : nullptr;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    const RoutineState* s = Resolve(handle);
    return s && !s->stopRequested;
}

// The running flag makes Stop defer while the coroutine is on the call stack; destroying its frame
// then would pull it from under the executing code. Freeing waits until control is back here.
void RoutineScheduler::Resume(RoutineState& s) {
    s.running = true;
    s.wait = WaitKind::None;
    s.leaf.resume();
    s.running = false;
    if (s.finished || s.stopRequested)
        Free(s);
}

void RoutineScheduler::Free(RoutineState& s) {
    if (!s.inUse)
        return;
    // Cleared before the frames are destroyed, so a destructor in them that calls Stop on this
    // routine finds nothing to resolve.
    s.inUse = false;
    s.wait = WaitKind::None;
    s.root = Routine{}; // destroys the whole nested chain
    s.leaf = {};
    // Invalidates the handles given out for this use of the slot. On wraparound 0 is skipped.
    if (++s.generation == 0)
        s.generation = 1;
    // The owner may already be gone, so its slot is checked before the pointer is followed.
    if (s.owner && m_slots.Resolve(s.ownerSlot) == s.owner)
        --s.owner->m_routineCount;
    s.owner = nullptr;
    --m_running;
    m_free.push_back(s.index);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    RoutineState* s = Resolve(handle);
    if (!s)
        return;
    if (s->running)
        s->stopRequested = true; // freed when it next suspends
    else
        Free(*s);
}

void RoutineScheduler::StopAll(const Component& owner) {
    if (owner.m_routineCount == 0)
        return;
    for (auto& state : m_states)
        if (state->inUse && state->owner == &owner)
            Stop({state->index, state->generation});
}

// Records what the routine waits for and queues its handle in the list for that kind. The stamp
// notes the current step or frame, which the ready checks compare against later.
void RoutineScheduler::Park(RoutineState& s, const WaitAwaiter& wait) {
    // Not queued at all: Resume sees the stop request as soon as the coroutine has suspended, and
    // frees it.
    if (s.stopRequested)
        return;
    s.wait = wait.kind;
    s.target = wait.target;
    const RoutineHandle h{s.index, s.generation};
    switch (wait.kind) {
    case WaitKind::PhysicsStep:
        s.stamp = m_time.PhysicsStepCount();
        m_physicsWaits.push_back(h);
        break;
    case WaitKind::EndOfFrame:
        s.stamp = m_time.FrameIndex();
        m_endWaits.push_back(h);
        break;
    default:
        s.stamp = m_time.FrameIndex();
        s.wakeTime = m_time.Now() + wait.seconds;
        m_frameWaits.push_back(h);
        break;
    }
}

bool RoutineScheduler::FrameReady(const RoutineState& s) const {
    if (m_time.FrameIndex() <= s.stamp) // parked during this frame: not before the next
        return false;
    switch (s.wait) {
    case WaitKind::Seconds:
        // The small tolerance absorbs rounding in accumulated time: a wake time of 1.5 is met at
        // 1.4999995.
        return m_time.Now() + 1e-6 >= s.wakeTime;
    case WaitKind::Routine:
        // Polled once per pass; a target that ended, was stopped or never resolved counts as done.
        return !IsRunning(s.target);
    default:
        return true;
    }
}

bool RoutineScheduler::PhysicsReady(const RoutineState& s) const {
    return m_time.PhysicsStepCount() > s.stamp;
}

void RoutineScheduler::ResumeList(std::vector<RoutineHandle>& list,
                                  bool (RoutineScheduler::*ready)(const RoutineState&) const) {
    // The list is emptied first, so routines that park again during the pass land in a fresh list
    // and can't be resumed twice in one pass or disturb this loop.
    std::vector<RoutineHandle> batch;
    batch.swap(list);
    std::vector<RoutineHandle> kept;
    for (const RoutineHandle h : batch) {
        // Handles of routines stopped since they parked no longer resolve and drop out here, so
        // Stop needn't search the lists.
        RoutineState* s = Resolve(h);
        if (!s || s->wait == WaitKind::None || s->stopRequested)
            continue;
        if ((this->*ready)(*s))
            Resume(*s);
        else
            kept.push_back(h);
    }
    // Waits parked while resuming go after the ones still waiting, keeping the order stable.
    kept.insert(kept.end(), list.begin(), list.end());
    // Example: from A, B, C only B is ready and parks again; kept holds A, C and the new order is
    // A, C, B.
    list.swap(kept);
}

void RoutineScheduler::ResumeFrameWaits() {
    ResumeList(m_frameWaits, &RoutineScheduler::FrameReady);
}
void RoutineScheduler::ResumePhysicsWaits() {
    ResumeList(m_physicsWaits, &RoutineScheduler::PhysicsReady);
}
void RoutineScheduler::ResumeEndOfFrameWaits() {
    ResumeList(m_endWaits, &RoutineScheduler::AlwaysReady);
}

// --- named delayed calls --------------------------------------------------------------------------

void RoutineScheduler::Invoke(Component& owner, std::string name, double delay, double period,
                              std::function<void()> fn) {
    // A negative delay counts as zero, and a period of zero or less means a single call. The call
    // runs from RunDueCalls, never from here.
    m_calls.push_back(
        {owner.Slot(), std::move(name), m_time.Now() + std::max(0.0, delay), period, std::move(fn)});
}

// Only flags the entries, since this may be called from inside a running call; RunDueCalls erases
// them later. An empty name matches every call of the owner.
void RoutineScheduler::CancelInvoke(const Component& owner, std::string_view name) {
    for (auto& call : m_calls)
        if (call.owner == owner.Slot() && (name.empty() || call.name == name))
            call.cancelled = true;
}

bool RoutineScheduler::IsInvoking(const Component& owner, std::string_view name) const {
    for (const auto& call : m_calls)
        if (!call.cancelled && call.owner == owner.Slot() && (name.empty() || call.name == name))
            return true;
    return false;
}

void RoutineScheduler::RunDueCalls() {
    ++m_callsRunning;
    // Calls added during the pass lie beyond this count and wait for the next one.
    const size_t count = m_calls.size();
    for (size_t i = 0; i < count; ++i) {
        Call& call = m_calls[i];
        if (call.cancelled || m_time.Now() + 1e-6 < call.due)
            continue;
        // The owner has gone, so its call is dropped without running.
        if (!m_slots.Resolve(call.owner)) {
            call.cancelled = true;
            continue;
        }
        // Updated before the call runs. The next due time builds on the last one, not on the
        // current time, so periods don't drift: due 1.0 with period 0.5 becomes 1.5 even when run
        // at 1.1.
        if (call.period > 0.0)
            call.due += call.period;
        else
            call.cancelled = true;
        // Copied because a push into m_calls may move the entries while the function is executing.
        std::function<void()> fn = call.fn; // the call may schedule more calls
        fn();
    }
    // Only the outermost pass erases, so a nested RunDueCalls can't shift the indices an outer
    // loop is using.
    if (--m_callsRunning == 0)
        std::erase_if(m_calls, [](const Call& c) { return c.cancelled; });
}

} // namespace engine
