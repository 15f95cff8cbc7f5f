// Base class of every component. A component lives on one scene object, which owns it. The
// engine calls the hooks a component overrides (see engine.h for the frame order):
//   OnCreate      once, when the object first becomes active (after its whole template or scene
//                 has been built)
//   OnEnable / OnDisable   when the component becomes active-and-enabled or stops being so
//   OnFirstTick   once, before the first frame tick of an active-and-enabled component
//   OnFrameTick / OnPhysicsTick / OnLateTick   every frame / physics step / frame after the ticks
//   OnDestroy     once, when the component or its object is destroyed
//   OnAppPause / OnAppQuit / OnDebugGui   application notifications and the debug GUI
// Hooks are public only so the engine can tell which ones a type overrides; game code never calls
// them directly.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/routine.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Engine;
class SceneObject;
struct Contact;
class Collider;

/// Bits of Component::m_tickMask.
enum TickBits : uint32_t { kTickFrame = 1, kTickPhysics = 2, kTickLate = 4, kTickContacts = 8 };

class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& Object() const { return *m_object; }
    Engine& GetEngine() const;
    SlotId Slot() const { return m_slot; }
    /// The slot table of this component's engine; null until it is added to an object.
    SlotTable* Slots() const { return m_slots; }
    /// Order in which components were added on this engine, from 1; never reused.
    uint32_t Serial() const { return m_serial; }

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    /// Enabled, on an object that is active in its hierarchy, and not destroyed.
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return m_destroyed; }
    /// Whether the concrete type overrides a contact or trigger callback (the physics module
    /// skips the others).
    bool HasContactHooks() const { return (m_tickMask & kTickContacts) != 0; }

    /// Printable description used at the start of log lines: "<object name> (<TypeName>)".
    std::string Describe() const;
    /// Type name without namespaces.
    std::string TypeName() const;

    // --- lifecycle hooks -----------------------------------------------------------------------
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnFirstTick() {}
    virtual void OnFrameTick() {}
    virtual void OnPhysicsTick() {}
    virtual void OnLateTick() {}
    virtual void OnDestroy() {}
    virtual void OnAppPause(bool /*paused*/) {}
    virtual void OnAppQuit() {}
    virtual void OnDebugGui() {}
    // Contact callbacks, delivered by the physics module after each step.
    virtual void OnContactBegin(const Contact& /*contact*/) {}
    virtual void OnContactStay(const Contact& /*contact*/) {}
    virtual void OnContactEnd(const Contact& /*contact*/) {}
    virtual void OnTriggerBegin(Collider& /*other*/) {}
    virtual void OnTriggerEnd(Collider& /*other*/) {}

    // --- timed routines ------------------------------------------------------------------------
    /// Starts a routine owned by this component; it runs at once up to its first wait.
    RoutineHandle StartRoutine(Routine routine);
    /// Starts a routine registered under `name`; logs an error and returns a null handle when none is.
    RoutineHandle StartRoutine(std::string_view name);
    void RegisterRoutine(std::string name, std::function<Routine()> factory);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRunning(RoutineHandle handle) const;

    // --- named delayed calls -------------------------------------------------------------------
    /// Calls `fn` once after `delay` seconds of scaled time.
    void Invoke(std::string name, double delay, std::function<void()> fn);
    /// Calls `fn` after `delay` and then every `period` seconds until cancelled.
    void InvokeRepeating(std::string name, double delay, double period, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

    // --- named messages ------------------------------------------------------------------------
    /// Registers the handler this component runs for SceneObject::SendMessage(name, arg).
    void OnMessage(std::string name, std::function<void(const std::any&)> handler);
    /// Runs this component's handler for `name`; false when it has none.
    bool ReceiveMessage(std::string_view name, const std::any& arg);

private:
    friend class Engine;
    friend class SceneObject;
    friend class RoutineScheduler;
    struct Extras; // routines by name and message handlers, allocated on first use
    Extras& GetExtras();

    SceneObject* m_object = nullptr;
    SlotId m_slot{};
    SlotTable* m_slots = nullptr;
    uint32_t m_serial = 0;
    uint32_t m_tickMask = 0; // which tick hooks the concrete type overrides
    int32_t m_tickIndex[3] = {-1, -1, -1};
    bool m_enabled = true;
    bool m_created = false;         // OnCreate ran
    bool m_started = false;         // OnFirstTick ran
    bool m_enabledNotified = false; // OnEnable ran without a matching OnDisable
    bool m_destroyed = false;
    bool m_ready = false; // started and active-and-enabled: takes ticks
    bool m_startQueued = false;
    uint32_t m_routineCount = 0; // routines this component owns right now
    std::unique_ptr<Extras> m_extras;
};

} // namespace engine
