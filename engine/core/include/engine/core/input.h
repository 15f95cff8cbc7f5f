// Input state of the current frame: named axes in -1..1 (the joystick publishes "Horizontal" and
// "Vertical"), keys pressed and held, and the primary pointer (mouse or first touch). Fed by the
// platform layer from SDL events, or directly by tests.
#pragma once

#include "engine/core/math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace engine {

/// Key codes are SDL keycodes (SDLK_*), kept as plain integers here.
using KeyCode = int32_t;

struct PointerState {
    Vec2 position{0.0f, 0.0f}; // window pixels, origin top-left
    bool down = false;         // held this frame
    bool pressed = false;      // went down this frame
    bool released = false;     // went up this frame
};

class Input {
public:
    float GetAxis(std::string_view name) const;
    /// Values are clamped to -1..1; non-finite values read as 0.
    void SetAxis(std::string_view name, float value);

    bool KeyPressed(KeyCode key) const { return m_pressed.contains(key); }
    bool KeyHeld(KeyCode key) const { return m_held.contains(key); }
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);

    const PointerState& Pointer() const { return m_pointer; }
    void PointerMove(Vec2 position) { m_pointer.position = position; }
    void PointerDown(Vec2 position);
    void PointerUp(Vec2 position);

    /// Clears the per-frame edges (pressed/released); called by the engine at the start of a frame.
    void BeginFrame();

private:
    std::unordered_map<std::string, float> m_axes;
    std::unordered_set<KeyCode> m_pressed;
    std::unordered_set<KeyCode> m_held;
    PointerState m_pointer;
};

} // namespace engine
