// The on-screen joystick: drags in the lower screen publish "Horizontal" / "Vertical" through the
// dead zone, widgets and the upper screen keep presses for themselves, and keys and a gamepad
// stick feed the same axes.
#include "ui_fixture.h"

#include <SDL_keycode.h>
#include <cmath>

namespace uitest {
namespace {

class JoystickTest : public UiFixture {
protected:
    JoystickTest() {
        SceneObject& o = h.engine.CreateObject("Joystick");
        joystick = &o.AddComponent<ui::Joystick>();
        Settle();
        radius = joystick->radius * 720.0f; // pixels of a full deflection on a 1280 x 720 screen
    }
    float H() { return h.engine.GetInput().GetAxis("Horizontal"); }
    float V() { return h.engine.GetInput().GetAxis("Vertical"); }

    ui::Joystick* joystick = nullptr;
    float radius = 0.0f;
};

TEST_F(JoystickTest, ADragFromAnywhereLowPublishesItsDirection) {
    const Vec2 start{300, 600};
    ui.PointerDown(start);
    ui.PointerMove(start + Vec2(radius, 0)); // full right
    h.Step();
    EXPECT_NEAR(H(), 1.0f, 1e-4f);
    EXPECT_NEAR(V(), 0.0f, 1e-4f);

    ui.PointerMove(start + Vec2(0, -radius * 3)); // far up the screen: clamped, and the base follows
    h.Step();
    EXPECT_NEAR(V(), 1.0f, 1e-4f);
    EXPECT_NEAR(H(), 0.0f, 1e-4f);
    EXPECT_NEAR(joystick->BaseCenter().y, start.y - radius * 2, 1e-2f);

    ui.PointerUp(start);
    h.Step();
    EXPECT_EQ(H(), 0.0f);
    EXPECT_EQ(V(), 0.0f);
}

TEST_F(JoystickTest, TheDeadZoneSwallowsSmallMovesAndTheOutputStartsAtItsEdge) {
    struct Case {
        float deflection; // fraction of the radius
        float expected;   // published length
    };
    const float dz = joystick->deadZone;
    const Case cases[] = {{0.0f, 0.0f},         {dz * 0.5f, 0.0f}, {dz, 0.0f},
                          {(1 + dz) / 2, 0.5f}, {1.0f, 1.0f},      {2.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deflection);
        const Vec2 dir = glm::normalize(Vec2(0.6f, -0.8f)); // right and up the screen
        ui.PointerDown({640, 500});
        ui.PointerMove(Vec2(640, 500) + dir * radius * c.deflection);
        h.Step();
        EXPECT_NEAR(std::hypot(H(), V()), c.expected, 1e-3f);
        if (c.expected > 0.0f) {
            EXPECT_NEAR(H() / c.expected, 0.6f, 1e-3f);
            EXPECT_NEAR(V() / c.expected, 0.8f, 1e-3f);
        }
        ui.PointerUp({640, 500});
    }
}

TEST_F(JoystickTest, PressesOnWidgetsOrHighUpDoNotSteer) {
    ui::Button& boost = MakeButton("Boost", {1100, 620});
    Settle();
    ui.PointerDown({1100, 620});
    ui.PointerMove({1100 + radius, 620});
    h.Step();
    EXPECT_FALSE(joystick->IsDragging());
    EXPECT_EQ(H(), 0.0f);
    ui.PointerUp({1100, 620});
    EXPECT_TRUE(boost.IsInteractable());

    ui.PointerDown({640, 100}); // above the region
    ui.PointerMove({640 + radius, 100});
    h.Step();
    EXPECT_FALSE(joystick->IsDragging());
    EXPECT_EQ(H(), 0.0f);
    ui.PointerUp({640, 100});
}

TEST_F(JoystickTest, KeysAndAGamepadFeedTheSameAxesWhenNoDragRuns) {
    auto& input = h.engine.GetInput();
    input.KeyDown(SDLK_w);
    h.Step();
    EXPECT_EQ(V(), 1.0f);
    input.KeyDown(SDLK_RIGHT);
    h.Step();
    EXPECT_NEAR(H(), std::sqrt(0.5f), 1e-4f); // diagonals are not longer than 1
    EXPECT_NEAR(V(), std::sqrt(0.5f), 1e-4f);
    input.KeyUp(SDLK_w);
    input.KeyUp(SDLK_RIGHT);

    ui.SetGamepadStick({-1.0f, 0.0f});
    h.Step();
    EXPECT_NEAR(H(), -1.0f, 1e-4f);
    ui.SetGamepadStick({0.05f, 0.05f}); // inside the dead zone
    h.Step();
    EXPECT_EQ(H(), 0.0f);

    input.KeyDown(SDLK_a);
    ui.PointerDown({640, 600}); // a drag overrides the keys, even held still
    h.Step();
    EXPECT_EQ(H(), 0.0f);
    ui.PointerUp({640, 600});
    h.Step();
    EXPECT_EQ(H(), -1.0f);
}

TEST_F(JoystickTest, TypingInAFieldDoesNotSteer) {
    SceneObject& o = Box("Nick", {640, 100}, {400, 60});
    auto& field = o.AddComponent<ui::InputField>();
    Settle();
    field.Focus();
    h.engine.GetInput().KeyDown(SDLK_d);
    h.Step();
    EXPECT_EQ(H(), 0.0f);
}

TEST_F(JoystickTest, DisablingTheJoystickZeroesTheAxes) {
    ui.PointerDown({640, 600});
    ui.PointerMove({640 + radius, 600});
    h.Step();
    ASSERT_NEAR(H(), 1.0f, 1e-4f);
    joystick->Object().SetActive(false);
    EXPECT_EQ(H(), 0.0f);
    h.Step();
    EXPECT_EQ(H(), 0.0f);
}

TEST(JoystickDeadZone, KeepsDirectionAndLimitsLength) {
    EXPECT_EQ(ui::ApplyDeadZone({0.0f, 0.0f}, 0.2f), Vec2(0.0f));
    EXPECT_EQ(ui::ApplyDeadZone({0.1f, 0.1f}, 0.2f), Vec2(0.0f));
    EXPECT_EQ(ui::ApplyDeadZone({NAN, 0.5f}, 0.2f), Vec2(0.0f));
    const Vec2 far = ui::ApplyDeadZone({30.0f, 40.0f}, 0.2f);
    EXPECT_NEAR(far.x, 0.6f, 1e-5f);
    EXPECT_NEAR(far.y, 0.8f, 1e-5f);
}

} // namespace
} // namespace uitest
