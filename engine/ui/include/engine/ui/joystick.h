// The on-screen joystick that steers the player's character. A touch or mouse drag that starts
// anywhere in the lower part of the screen (and not on a UI widget) puts the stick's base under the
// finger; the offset of the finger from the base, beyond a dead zone, is published as the engine
// Input axes "Horizontal" (right +1) and "Vertical" (up the screen +1), each in -1..1 and together
// at most 1 long. WASD, the arrow keys and a gamepad's left stick feed the same axes when no drag is
// running. The UI system updates it in the input step of each frame, before any frame tick reads
// the axes; disabling the joystick sets both axes to 0.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <string>

namespace engine {
class Input;
}

namespace engine::ui {

class Painter;
class UiSystem;

class Joystick : public Component {
public:
    /// The drag region: the screen below this fraction of its height.
    float regionTop = 0.35f;
    /// Finger travel for a full deflection, as a fraction of the shorter screen side.
    float radius = 0.09f;
    /// Deflections below this fraction of the radius read as 0; above it the output is rescaled
    /// so it starts from 0 at the edge of the dead zone.
    float deadZone = 0.15f;
    /// The base trails the finger when it is dragged past the radius.
    bool followPointer = true;
    bool keyboard = true;
    bool gamepad = true;
    /// Draws a faint stick at rest so a new player sees where to steer.
    bool showIdleHint = true;
    /// Where the idle hint sits, as fractions of the screen size.
    Vec2 idleCenter{0.5f, 0.87f};
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";

    /// The published value: x right, y up the screen, length at most 1.
    Vec2 Value() const { return m_value; }
    bool IsDragging() const { return m_dragging; }
    Vec2 BaseCenter() const { return m_base; }
    Vec2 KnobCenter() const { return m_knob; }

    /// Where the stick is drawn on a screen of `screenSize` pixels: its base, and its knob (under
    /// the finger, or pushed the way the keys or a gamepad steer).
    Vec2 DrawnBase(Vec2 screenSize) const;
    Vec2 DrawnKnob(Vec2 screenSize) const;
    /// Whether a press at `screen` starts a drag (inside the region).
    bool InRegion(Vec2 screen, Vec2 screenSize) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UiSystem;
    void BeginDrag(Vec2 screen);
    void Drag(Vec2 screen, Vec2 screenSize);
    void EndDrag();
    /// Combines drag, gamepad and keys into Value() and writes the axes.
    void Update(Input& input, Vec2 gamepadStick, bool keysAllowed, Vec2 screenSize);
    void Paint(Painter& painter, Vec2 screenSize) const;

    Vec2 m_value{0.0f};
    Vec2 m_base{0.0f};
    Vec2 m_knob{0.0f};
    bool m_dragging = false;
};

/// Maps a raw deflection (length 0..any, 1 = full) through the dead zone: below it 0, above it
/// rescaled from 0 at the dead zone's edge to 1 at full deflection, direction kept, length <= 1.
Vec2 ApplyDeadZone(Vec2 deflection, float deadZone);

} // namespace engine::ui
