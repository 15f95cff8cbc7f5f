// A listener list for widget events: buttons' clicks, toggles' and input fields' value changes.
// Listeners run in the order they were added; adding or removing listeners from inside a listener
// is safe (the change applies to the next invocation).
#pragma once

#include "engine/core/event.h"

#include <functional>
#include <utility>

namespace engine::ui {

template <typename... Args> class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// Adds a listener; the id removes it again.
    int AddListener(Listener listener) { return m_event.Add(std::move(listener)); }
    void RemoveListener(int id) { m_event.Remove(id); }
    void RemoveAllListeners() { m_event.Clear(); }
    size_t ListenerCount() const { return m_event.Count(); }
    /// Calls every listener with the arguments.
    void Invoke(Args... args) { m_event.Raise(args...); }

private:
    Event<Args...> m_event;
};

} // namespace engine::ui
