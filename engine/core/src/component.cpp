// Component: enabling, descriptions, and the routine, delayed-call and message front ends.
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scheduler.h"

#include <cxxabi.h>
#include <map>
#include <typeinfo>

namespace engine {

// Gives components their way into the engine: enabling drives the lifecycle hooks, while routines
// and delayed calls go to the engine's scheduler with this component as owner. Named routines and
// message handlers share one side structure, allocated at the first registration, so code that
// only looks a name up must accept its absence. Its maps use a transparent comparison, which lets
// a string_view be looked up without building a string.
struct Component::Extras {
    std::map<std::string, std::function<Routine()>, std::less<>> routines;
    std::map<std::string, std::function<void(const std::any&)>, std::less<>> messages;
};

Component::Component() = default;

// Frees the slot, so ids still held by queues or handles stop resolving to this component.
Component::~Component() {
    if (m_slots)
        m_slots->Release(m_slot);
}

Engine& Component::GetEngine() const {
    return m_object->GetEngine();
}

Component::Extras& Component::GetExtras() {
    if (!m_extras)
        m_extras = std::make_unique<Extras>();
    return *m_extras;
}

// On an inactive object only the flag changes; ActivateComponent reads it once the object becomes
// active. A destroyed component ignores the call, so enabling cannot bring its hooks back.
void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled || m_destroyed)
        return;
    m_enabled = enabled;
    Engine& engine = GetEngine();
    EngineScope scope(engine);
    if (!m_object->ActiveInHierarchy())
        return;
    if (enabled)
        engine.ActivateComponent(*this);
    else
        engine.DeactivateComponent(*this);
}

bool Component::IsActiveAndEnabled() const {
    return m_enabled && !m_destroyed && m_object->ActiveInHierarchy();
}

// Makes the run-time type name readable and drops the namespaces: "game::Enemy" becomes "Enemy".
// If demangling fails, the raw name is used.
std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // __cxa_demangle allocates its result with malloc, so it is freed by hand once copied; freeing
    // null does nothing.
    std::free(demangled);
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string Component::Describe() const {
    return m_object->Name() + " (" + TypeName() + ")";
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (m_destroyed || !m_object->ActiveInHierarchy()) {
        LogWarning(Describe() + " cannot start a routine while inactive");
        return {};
    }
    EngineScope scope(GetEngine());
    return GetEngine().Routines().Start(*this, std::move(routine));
}

// Each start asks the registered factory for a Routine, so one name can be started repeatedly.
RoutineHandle Component::StartRoutine(std::string_view name) {
    if (m_extras) {
        auto it = m_extras->routines.find(name);
        if (it != m_extras->routines.end())
            return StartRoutine(it->second());
    }
    LogError(Describe() + " has no routine named " + std::string(name));
    return {};
}

void Component::RegisterRoutine(std::string name, std::function<Routine()> factory) {
    GetExtras().routines[std::move(name)] = std::move(factory);
}

void Component::StopRoutine(RoutineHandle handle) {
    GetEngine().Routines().Stop(handle);
}
void Component::StopAllRoutines() {
    GetEngine().Routines().StopAll(*this);
}
bool Component::IsRunning(RoutineHandle handle) const {
    return GetEngine().Routines().IsRunning(handle);
}

void Component::Invoke(std::string name, double delay, std::function<void()> fn) {
    GetEngine().Routines().Invoke(*this, std::move(name), delay, 0.0, std::move(fn));
}
void Component::InvokeRepeating(std::string name, double delay, double period, std::function<void()> fn) {
    GetEngine().Routines().Invoke(*this, std::move(name), delay, period, std::move(fn));
}
// A blank name is ignored here, because an empty name is what the overload without arguments
// passes to the scheduler to cancel every delayed call.
void Component::CancelInvoke(std::string_view name) {
    if (!name.empty())
        GetEngine().Routines().CancelInvoke(*this, name);
}
void Component::CancelInvoke() {
    GetEngine().Routines().CancelInvoke(*this, {});
}
bool Component::IsInvoking(std::string_view name) const {
    return !name.empty() && GetEngine().Routines().IsInvoking(*this, name);
}
bool Component::IsInvoking() const {
    return GetEngine().Routines().IsInvoking(*this, {});
}

void Component::OnMessage(std::string name, std::function<void(const std::any&)> handler) {
    GetExtras().messages[std::move(name)] = std::move(handler);
}

bool Component::ReceiveMessage(std::string_view name, const std::any& arg) {
    if (!m_extras)
        return false;
    auto it = m_extras->messages.find(name);
    if (it == m_extras->messages.end())
        return false;
    auto handler = it->second; // the handler may replace itself
    handler(arg);
    return true;
}

} // namespace engine
