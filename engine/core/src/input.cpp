// Per-frame input state: axes, keys and the primary pointer.
#include "engine/core/input.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Keeps input state between frames and marks what changed within one: held keys and the pointer
// position persist, while BeginFrame clears the pressed and released marks, so it must run before
// the frame's new events arrive.
float Input::GetAxis(std::string_view name) const {
    auto it = m_axes.find(std::string(name));
    return it == m_axes.end() ? 0.0f : it->second;
}

void Input::SetAxis(std::string_view name, float value) {
    m_axes[std::string(name)] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

// A repeated down event for a held key does not count as a new press.
void Input::KeyDown(KeyCode key) {
    if (m_held.insert(key).second)
        m_pressed.insert(key);
}

void Input::KeyUp(KeyCode key) {
    m_held.erase(key);
}

void Input::PointerDown(Vec2 position) {
    m_pointer.position = position;
    if (!m_pointer.down)
        m_pointer.pressed = true;
    m_pointer.down = true;
}

void Input::PointerUp(Vec2 position) {
    m_pointer.position = position;
    if (m_pointer.down)
        m_pointer.released = true;
    m_pointer.down = false;
}

void Input::BeginFrame() {
    m_pressed.clear();
    m_pointer.pressed = false;
    m_pointer.released = false;
}

} // namespace engine
