// The on-screen joystick: drag handling, dead zone, keyboard and gamepad fallbacks, drawing.
#include "engine/ui/joystick.h"

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/ui/painter.h"
#include "engine/ui/ui_system.h"

#include <SDL_keycode.h>
#include <algorithm>
#include <cmath>

namespace engine::ui {

// Turns a drag, a gamepad stick or held keys into a direction of length 0 to 1 and writes it to
// two named input axes. BeginDrag, Drag and EndDrag maintain the base and knob in screen pixels;
// Update reads them, and Paint draws the same state. ApplyDeadZone rescales what lies beyond the
// zone so that output starts from 0 at its rim: with a zone of 0.2, a length of 0.6 gives 0.5. Its
// clamp to 0.99 keeps the divisor above zero.
Vec2 ApplyDeadZone(Vec2 deflection, float deadZone) {
    const float length = std::sqrt(deflection.x * deflection.x + deflection.y * deflection.y);
    if (!std::isfinite(length) || length <= 0.0f)
        return Vec2(0.0f);
    const float dz = std::clamp(deadZone, 0.0f, 0.99f);
    if (length <= dz)
        return Vec2(0.0f);
    const float out = std::min(1.0f, (length - dz) / (1.0f - dz));
    return deflection / length * out;
}

bool Joystick::InRegion(Vec2 p, Vec2 screen) const {
    // Screen y runs down, so regionTop 0.4 on a screen 1000 high accepts y from 400 to the bottom
    // edge.
    return p.x >= 0.0f && p.x <= screen.x && p.y <= screen.y && p.y >= regionTop * screen.y;
}

void Joystick::BeginDrag(Vec2 screen) {
    m_dragging = true;
    m_base = m_knob = screen;
}

void Joystick::Drag(Vec2 screen, Vec2 screenSize) {
    if (!m_dragging)
        return;
    m_knob = screen;
    const float r = radius * std::min(screenSize.x, screenSize.y);
    const Vec2 d = m_knob - m_base;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Tows the base behind the pointer: with r 100 and the knob 150 to the right, the base moves
    // 50 right. Turning back then takes effect at once, without first crossing the excess
    // distance.
    if (followPointer && r > 0.0f && len > r)
        m_base = m_knob - d / len * r;
}

void Joystick::EndDrag() {
    m_dragging = false;
}

void Joystick::Update(Input& input, Vec2 gamepadStick, bool keysAllowed, Vec2 screenSize) {
    Vec2 v(0.0f);
    const float r = radius * std::min(screenSize.x, screenSize.y);
    if (m_dragging && r > 0.0f) {
        const Vec2 d = (m_knob - m_base) / r;
        v = ApplyDeadZone(Vec2(d.x, -d.y), deadZone); // screen y runs down, the axis up
    } else if (gamepad) {
        v = ApplyDeadZone(gamepadStick, deadZone);
    }
    // Keys count only when no drag is on and the stick gave zero, so a finger resting in the dead
    // zone holds the axes at zero.
    if (v == Vec2(0.0f) && keyboard && keysAllowed && !m_dragging) {
        auto held = [&](KeyCode a, KeyCode b) { return input.KeyHeld(a) || input.KeyHeld(b); };
        // Opposite keys cancel out. The division by the length below keeps diagonals from being
        // faster: up and right give about 0.707 on each axis.
        const float x = float(held(SDLK_d, SDLK_RIGHT)) - float(held(SDLK_a, SDLK_LEFT));
        const float y = float(held(SDLK_w, SDLK_UP)) - float(held(SDLK_s, SDLK_DOWN));
        const float len = std::sqrt(x * x + y * y);
        if (len > 0.0f)
            v = Vec2(x, y) / len;
    }
    m_value = v;
    input.SetAxis(horizontalAxis, v.x);
    input.SetAxis(verticalAxis, v.y);
}

Vec2 Joystick::DrawnBase(Vec2 screen) const {
    return m_dragging ? m_base : idleCenter * screen;
}

Vec2 Joystick::DrawnKnob(Vec2 screen) const {
    const float r = radius * std::min(screen.x, screen.y);
    const Vec2 base = DrawnBase(screen);
    if (!m_dragging) // the keys or a gamepad steer: the knob shows where to
        return base + Vec2(m_value.x, -m_value.y) * r;
    const Vec2 d = m_knob - m_base;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Without followPointer the pointer can leave the circle; the knob is drawn on its rim while
    // m_knob keeps the true position.
    return len > r ? base + d / len * r : m_knob;
}

void Joystick::Paint(Painter& p, Vec2 screen) const {
    const bool steered = m_dragging || m_value != Vec2(0.0f);
    if (!steered && !showIdleHint)
        return;
    const float r = radius * std::min(screen.x, screen.y);
    if (r <= 0.0f)
        return;
    const Vec2 base = DrawnBase(screen);
    const Vec2 knob = DrawnKnob(screen);
    const float a = steered ? 1.0f : 0.35f;
    p.FillCircle(base, r * 1.1f, Color(0.05f, 0.1f, 0.2f, 0.22f * a));
    p.StrokeCircle(base, r * 1.1f, Color(1.0f, 1.0f, 1.0f, 0.6f * a), std::max(2.0f, r * 0.07f));
    p.FillCircle(knob + Vec2(0.0f, r * 0.06f), r * 0.46f, Color(0.0f, 0.0f, 0.0f, 0.25f * a));
    p.FillCircle(knob, r * 0.46f, Color(1.0f, 1.0f, 1.0f, 0.85f * a));
    p.FillCircle(knob - Vec2(r * 0.12f, r * 0.14f), r * 0.16f, Color(1.0f, 1.0f, 1.0f, 0.6f * a));
}

void Joystick::OnEnable() {
    if (UiSystem* ui = FindUiSystem(GetEngine()))
        ui->Register(*this);
}

void Joystick::OnDisable() {
    if (UiSystem* ui = FindUiSystem(GetEngine()))
        ui->Unregister(*this);
    EndDrag();
    // Update writes the axes, so without this reset they could keep the last deflection after the
    // joystick is disabled.
    m_value = Vec2(0.0f);
    Input& input = GetEngine().GetInput();
    input.SetAxis(horizontalAxis, 0.0f);
    input.SetAxis(verticalAxis, 0.0f);
}

} // namespace engine::ui
