// The on-screen joystick: drags in the lower screen publish "Horizontal" / "Vertical" through the
// dead zone, widgets and the upper screen keep presses for themselves, and keys and a gamepad
// stick feed the same axes.
#include "ui_fixture.h"

#include <SDL_keycode.h>
#include <algorithm>
#include <cmath>

namespace uitest {
namespace {

class JoystickTest : public UiFixture {
protected:
    JoystickTest() {
        SceneObject& o = h.engine.CreateObject("Joystick");
        joystick = &o.AddComponent<ui::Joystick>();
        Settle();
        // The component's radius is a fraction of the screen height, so the tests turn it into
        // pixels once and build their pointer moves from it.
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
    // The move alone publishes nothing that the test relies on; the axes are read after the step
    // that follows.
    ui.PointerMove(start + Vec2(radius, 0)); // full right
    h.Step();
    EXPECT_NEAR(H(), 1.0f, 1e-4f);
    EXPECT_NEAR(V(), 0.0f, 1e-4f);

    // Screen y grows downwards while "Vertical" grows upwards, so a negative offset gives +1. The
    // pointer ends three radii above the start and the base trails it by one radius, which puts
    // the base two radii above the start.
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
    // Past the dead zone the rest of the travel is stretched to 0..1, so the output doesn't jump
    // at the edge. With a dead zone of 0.2, a deflection of (1 + 0.2) / 2 = 0.6 gives (0.6 - 0.2)
    // / (1 - 0.2) = 0.5. The edge itself still gives 0, and 2.0 is limited to 1.
    const Case cases[] = {{0.0f, 0.0f},         {dz * 0.5f, 0.0f}, {dz, 0.0f},
                          {(1 + dz) / 2, 0.5f}, {1.0f, 1.0f},      {2.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deflection);
        const Vec2 dir = glm::normalize(Vec2(0.6f, -0.8f)); // right and up the screen
        ui.PointerDown({640, 500});
        ui.PointerMove(Vec2(640, 500) + dir * radius * c.deflection);
        h.Step();
        EXPECT_NEAR(std::hypot(H(), V()), c.expected, 1e-3f);
        // The direction is checked by dividing by the expected length, which is impossible for the
        // cases that publish 0.
        if (c.expected > 0.0f) {
            EXPECT_NEAR(H() / c.expected, 0.6f, 1e-3f);
            EXPECT_NEAR(V() / c.expected, 0.8f, 1e-3f);
        }
        // Ends the drag so that the next case starts a new one with its base at the press point
        // again.
        ui.PointerUp({640, 500});
    }
}

TEST_F(JoystickTest, PressesOnWidgetsOrHighUpDoNotSteer) {
    ui::Button& boost = MakeButton("Boost", {1100, 620});
    Settle();
    ui.PointerDown({1100, 620});
    // A full radius of travel would give 1 if the stick had taken the press, so the zero below
    // can't come from the dead zone.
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
    // W and Right together make (1, 1), which is brought to length 1: each axis becomes 1 /
    // sqrt(2), about 0.707.
    EXPECT_NEAR(H(), std::sqrt(0.5f), 1e-4f); // diagonals are not longer than 1
    EXPECT_NEAR(V(), std::sqrt(0.5f), 1e-4f);
    // Both keys are let go first, so the values below come from the gamepad stick.
    input.KeyUp(SDLK_w);
    input.KeyUp(SDLK_RIGHT);

    ui.SetGamepadStick({-1.0f, 0.0f});
    h.Step();
    EXPECT_NEAR(H(), -1.0f, 1e-4f);
    // The length of this vector is about 0.07, and it is the length that the dead zone compares,
    // not each axis.
    ui.SetGamepadStick({0.05f, 0.05f}); // inside the dead zone
    h.Step();
    EXPECT_EQ(H(), 0.0f);

    // A stays held for the rest of the test: the motionless drag hides it with 0, and once the
    // pointer is up the key steers again without a new press.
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
    // D would steer right if the field had no focus. The field gets its focus directly, so no
    // pointer press is involved.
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
    // There is no step before this check, so disabling itself clears the axes. The check after the
    // step shows that the pointer, still down, doesn't publish again.
    EXPECT_EQ(H(), 0.0f);
    h.Step();
    EXPECT_EQ(H(), 0.0f);
}

TEST_F(JoystickTest, TheKnobShowsWhereTheKeysOrAGamepadSteer) {
    const Vec2 screen = ui.ScreenSize();
    const Vec2 base = joystick->DrawnBase(screen);
    EXPECT_EQ(joystick->DrawnKnob(screen), base) << "at rest the knob sits on its base";
    auto& input = h.engine.GetInput();
    input.KeyDown(SDLK_RIGHT);
    h.Step();
    // A key counts as full deflection, so the knob is drawn one whole radius from the base
    // although no pointer is down.
    EXPECT_NEAR(joystick->DrawnKnob(screen).x - base.x, radius, 1e-3f);
    input.KeyUp(SDLK_RIGHT);
    input.KeyDown(SDLK_UP);
    h.Step();
    // Steering up is +1 on the axis but a smaller y on the screen, hence the negative offset.
    EXPECT_NEAR(joystick->DrawnKnob(screen).y - base.y, -radius, 1e-3f) << "up the screen";
    input.KeyUp(SDLK_UP);
    ui.SetGamepadStick({-1.0f, 0.0f});
    h.Step();
    EXPECT_LT(joystick->DrawnKnob(screen).x, base.x);
}

TEST_F(JoystickTest, AJoystickIsDrawnOverItsOwnCanvasButUnderCanvasesSortedAbove) {
    // A stick on a canvas of its own (order 0), as a match has it; a loading screen sorts above it.
    joystick->Object().SetActive(false);
    // The fixture's own joystick is switched off above, so the circles recorded below come from
    // this one.
    SceneObject& stick = h.engine.CreateObject("Stick");
    stick.AddComponent<ui::Canvas>();
    stick.AddComponent<ui::Joystick>();
    SceneObject& loading = h.engine.CreateObject("Loading");
    loading.AddComponent<ui::Canvas>().sortOrder = 100;
    SceneObject& cover = h.engine.CreateObject("Cover", &loading);
    cover.AddComponent<ui::RectTransform>().Stretch();
    cover.AddComponent<ui::Image>().color = ui::Color(0.1f, 0.1f, 0.1f, 1.0f);
    Settle();
    // Records the order of filled shapes: a rectangle stands for the loading cover, a circle for
    // the stick. The other calls are ignored, since the order of these two is enough.
    struct Order : ui::Painter {
        std::vector<std::string> calls;
        void FillRect(const ui::Rect&, const ui::Color&, float) override { calls.push_back("rect"); }
        void StrokeRect(const ui::Rect&, const ui::Color&, float, float) override {}
        void FillCircle(Vec2, float, const ui::Color&) override { calls.push_back("stick"); }
        void StrokeCircle(Vec2, float, const ui::Color&, float) override {}
        void FillConvex(const Vec2*, int, const ui::Color&) override {}
        void Polyline(const Vec2*, int, const ui::Color&, float, bool) override {}
        void Texture(const ui::Rect&, uint64_t, Vec2, Vec2, const ui::Color&) override {}
        void Text(const ui::Rect&, std::string_view, const ui::TextStyle&) override {}
        Vec2 MeasureText(std::string_view t, float size) const override {
            return ui::EstimateTextSize(t, size);
        }
        void PushClip(const ui::Rect&) override {}
        void PopClip() override {}
    } order;
    ui.Paint(order, 0.0);
    ASSERT_FALSE(order.calls.empty());
    // Painting goes from back to front, so the last recorded call is what ends up on top.
    EXPECT_EQ(order.calls.back(), "rect") << "the loading screen covers the stick";
    // Without this check the test would also pass if the stick were not drawn at all.
    EXPECT_NE(std::find(order.calls.begin(), order.calls.end(), "stick"), order.calls.end());
}

TEST(JoystickDeadZone, KeepsDirectionAndLimitsLength) {
    EXPECT_EQ(ui::ApplyDeadZone({0.0f, 0.0f}, 0.2f), Vec2(0.0f));
    // The length is about 0.14, below the dead zone of 0.2.
    EXPECT_EQ(ui::ApplyDeadZone({0.1f, 0.1f}, 0.2f), Vec2(0.0f));
    // A NaN in one component gives zero for both, so it can't spread into the axes.
    EXPECT_EQ(ui::ApplyDeadZone({NAN, 0.5f}, 0.2f), Vec2(0.0f));
    // (30, 40) has length 50 and is cut to length 1 with its direction kept: 30 / 50 = 0.6 and 40
    // / 50 = 0.8.
    const Vec2 far = ui::ApplyDeadZone({30.0f, 40.0f}, 0.2f);
    EXPECT_NEAR(far.x, 0.6f, 1e-5f);
    EXPECT_NEAR(far.y, 0.8f, 1e-5f);
}

} // namespace
} // namespace uitest
