// What the canvases paint, recorded through a painter: draw order, hidden objects, the loading
// bar's fill, button press feedback, and world-anchored labels following a projected point.
#include "engine/render/camera.h"
#include "ui_fixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace uitest {
namespace {

// One painter call as the tests see it. rect holds the bounds of rectangles, circles, textures and
// text boxes and stays default for polygons and lines, whose points are not kept; text is filled
// by Text alone.
struct Op {
    std::string kind;
    ui::Rect rect;
    ui::Color color;
    std::string text;
};

// Appends one Op per drawing call, so the index in ops is the draw order, with index 0 lowest.
// Arguments left unnamed in the overrides are dropped and cannot be checked. ops grows across
// paints: clear it or use a fresh recorder before comparing a second paint.
class RecordingPainter : public ui::Painter {
public:
    std::vector<Op> ops;
    void FillRect(const ui::Rect& r, const ui::Color& c, float) override {
        ops.push_back({"rect", r, c, {}});
    }
    void StrokeRect(const ui::Rect& r, const ui::Color& c, float, float) override {
        ops.push_back({"stroke", r, c, {}});
    }
    void FillCircle(Vec2 p, float radius, const ui::Color& c) override {
        // Circles are kept as their bounding square, so a test can get the centre back through
        // rect.Center() and compare circles and rectangles in the same way.
        ops.push_back({"circle", {p - Vec2(radius), p + Vec2(radius)}, c, {}});
    }
    void StrokeCircle(Vec2 p, float radius, const ui::Color& c, float) override {
        ops.push_back({"ring", {p - Vec2(radius), p + Vec2(radius)}, c, {}});
    }
    void FillConvex(const Vec2*, int, const ui::Color& c) override { ops.push_back({"poly", {}, c, {}}); }
    void Polyline(const Vec2*, int, const ui::Color& c, float, bool) override {
        ops.push_back({"line", {}, c, {}});
    }
    void Texture(const ui::Rect& r, uint64_t, Vec2, Vec2, const ui::Color& c) override {
        ops.push_back({"texture", r, c, {}});
    }
    void Text(const ui::Rect& r, std::string_view text, const ui::TextStyle& s) override {
        // The view is copied into a string because the recorded op is read after the paint call
        // has returned.
        ops.push_back({"text", r, s.color, std::string(text)});
    }
    Vec2 MeasureText(std::string_view text, float size) const override {
        return ui::EstimateTextSize(text, size);
    }
    // Clips are ignored, so an op is recorded even when it lies outside the clip. The recorder
    // shows what was asked to be drawn, not what would be visible.
    void PushClip(const ui::Rect&) override {}
    void PopClip() override {}

    // The painted strings in draw order, which lets a test check text without counting the
    // rectangles drawn in between.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const Op& op : ops)
            if (op.kind == "text")
                out.push_back(op.text);
        return out;
    }
};

using PaintTest = UiFixture;

TEST_F(PaintTest, ChildrenPaintOverParentsInSiblingOrderAndHiddenOnesNotAtAll) {
    SceneObject& panel = Box("Panel", {640, 360}, {600, 400});
    panel.AddComponent<ui::Image>();
    // All three labels share the middle of the 600 x 400 panel, so sibling order is what decides
    // which one is painted later.
    for (const char* name : {"one", "two", "three"})
        Box(panel, name, {300, 200}, {100, 40}).AddComponent<ui::Text>().text = name;
    panel.FindChild("two")->SetActive(false);
    Settle();

    RecordingPainter p;
    ui.Paint(p, 0.0);
    ASSERT_FALSE(p.ops.empty());
    EXPECT_EQ(p.ops.front().kind, "rect"); // the panel first, under its children
    EXPECT_EQ(p.Texts(), (std::vector<std::string>{"one", "three"}));

    // Sibling order becomes two, three, one. "two" is still inactive, and "three" is now hidden by
    // disabling its text component while its object stays active, so both ways of hiding are
    // covered and "one" is left.
    panel.FindChild("one")->SetAsLastSibling();
    panel.FindChild("three")->GetComponent<ui::Text>()->SetEnabled(false);
    p.ops.clear();
    ui.Paint(p, 0.0);
    EXPECT_EQ(p.Texts(), (std::vector<std::string>{"one"}));
}

TEST_F(PaintTest, TheLoadingBarFillCoversItsFraction) {
    SceneObject& o = Box("Bar", {640, 600}, {808, 48});
    auto& bar = o.AddComponent<ui::LoadingBar>();
    // The 808 wide bar loses 4 on each side, which leaves a full fill of exactly 800. The bar
    // spans x 236 to 1044, so the fill starts at x 240.
    bar.inset = 4.0f;
    Settle();
    const ui::Rect screen = o.GetComponent<ui::RectTransform>()->ScreenRect();
    struct Case {
        float set;
        float fill;
    };
    // Values outside 0 to 1 are clamped: 1.5 reads back as 1 and -0.5 as 0. NaN must end as 0,
    // since it would otherwise spread into the width of the fill.
    const Case cases[] = {{0.0f, 0.0f}, {2.0f / 3.0f, 2.0f / 3.0f}, {1.0f, 1.0f}, {1.5f, 1.0f}, {-0.5f, 0.0f},
                          {NAN, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        bar.SetFill(c.set);
        EXPECT_FLOAT_EQ(bar.Fill(), c.fill);
        const ui::Rect fill = bar.FillRect(screen, 1.0f);
        // Two thirds gives a width of about 533.3. The left edge stays put for each case, so the
        // fill grows to the right.
        EXPECT_NEAR(fill.Width(), 800.0f * c.fill, 1e-3f);
        EXPECT_NEAR(fill.min.x, screen.min.x + 4.0f, 1e-3f);

        RecordingPainter p;
        ui.Paint(p, 0.0);
        // The fill is looked for as the second op, above whatever the bar paints first. The size
        // test comes first because an empty fill may leave no second op to read, and for 0, -0.5
        // and NaN no matching rectangle may appear.
        const bool drewFill = p.ops.size() >= 2 && p.ops[1].kind == "rect" && p.ops[1].rect == fill;
        EXPECT_EQ(drewFill, c.fill > 0.0f);
    }
}

TEST_F(PaintTest, APressedButtonIsTintedAndShrunk) {
    ui::Button& button = MakeButton("Play", {640, 360}, {200, 100});
    Settle();
    RecordingPainter idle;
    ui.Paint(idle, 0.0);
    // No frame runs between the press and the second paint, so the pressed look has to follow from
    // the pointer state at once.
    ui.PointerDown({640, 360});
    RecordingPainter held;
    ui.Paint(held, 0.0);
    // The release waits until the held look has been recorded, as letting go earlier would end the
    // press being painted.
    ui.PointerUp({640, 360});

    ASSERT_FALSE(idle.ops.empty());
    ASSERT_FALSE(held.ops.empty());
    EXPECT_EQ(idle.ops[0].color, ui::kWhite);
    EXPECT_EQ(held.ops[0].color, button.pressedTint);
    EXPECT_NEAR(held.ops[0].rect.Width(), 200.0f * button.pressedScale, 1e-3f);
    // Equal centres mean the button shrinks about its middle. Scaling from a corner would give the
    // same width but move the centre.
    EXPECT_EQ(held.ops[0].rect.Center(), idle.ops[0].rect.Center());
}

TEST_F(PaintTest, AWorldLabelFollowsItsProjectedPointAndHidesBehindTheCamera) {
    // A stand-in camera: x and z map to the screen, points with z < 0 are behind it.
    ui.SetProjector([](const engine::Vec3& w, Vec2& s) {
        s = Vec2(640.0f + w.x * 100.0f, 360.0f - w.y * 100.0f);
        return w.z >= 0.0f;
    });
    SceneObject& fighter = h.engine.CreateObject("Fighter");
    fighter.SetPosition({1.0f, 0.0f, 5.0f});
    fighter.SetLocalScale(engine::Vec3(2.0f));
    SceneObject& label = Box("Name", {0, 0}, {200, 40});
    label.GetComponent<ui::RectTransform>()->pivot = {0.5f, 1.0f}; // bottom centre on the point
    label.AddComponent<ui::Text>().text = "Mammoth";
    auto& follow = label.AddComponent<ui::WorldLabel>();
    follow.target = &fighter;
    follow.offset = {0.0f, 1.0f, 0.0f};
    // The offset is multiplied by the target's scale, so the anchor is (1, 2, 5). The projector
    // turns that into x = 640 + 100 = 740 and y = 360 - 200 = 160.
    follow.scaleOffsetWithTarget = true;
    Settle();

    EXPECT_TRUE(follow.IsVisible());
    const Vec2 pos = label.GetComponent<ui::RectTransform>()->Position();
    EXPECT_NEAR(pos.x, 740.0f, 1e-3f);
    EXPECT_NEAR(pos.y, 160.0f, 1e-3f); // raised by 1 x the target's y scale of 2
    RecordingPainter p;
    ui.Paint(p, 0.0);
    EXPECT_EQ(p.Texts(), (std::vector<std::string>{"Mammoth"}));

    // Only z changes, so the projected pixel would be the same as before. The label must hide
    // because the projector returns false, not because it left the screen.
    fighter.SetPosition({1.0f, 0.0f, -5.0f});
    h.Step();
    EXPECT_FALSE(follow.IsVisible());
    p.ops.clear();
    ui.Paint(p, 0.0);
    EXPECT_TRUE(p.Texts().empty());

    h.engine.Destroy(fighter); // a gone target: the label stays on its last world point
    h.Step();
    // Without a target there is no scale to apply, so the offset is added to the stored point as
    // it is.
    EXPECT_EQ(follow.Anchor(), follow.worldPosition + follow.offset);
}

// SetProjector is not called here, which makes the labels fall back to the main camera. Its pixels
// then have to be converted to UI pixels.
TEST_F(PaintTest, WithoutAProjectorLabelsFollowTheMainCameraIntoTheUiScreen) {
    SceneObject& camObject = h.engine.CreateObject("Main Camera");
    camObject.SetPosition({0.0f, 0.0f, -10.0f}); // looking along +Z at the origin
    auto& camera = camObject.AddComponent<engine::render::Camera>();
    camera.SetPixelSize({640.0f, 360.0f}); // the renderer's size may differ from the UI's
    SceneObject& label = Box("Name", {0, 0}, {100, 30});
    auto& follow = label.AddComponent<ui::WorldLabel>();
    Settle();

    // The camera stands at z = -10 and looks along +Z, so the first two points are in front of it
    // and z = -20 lies 10 units behind.
    const struct {
        engine::Vec3 world;
        bool visible;
    } cases[] = {{{0, 0, 0}, true}, {{2, 1, 5}, true}, {{0, 0, -20}, false}};
    for (const auto& c : cases) {
        // No target is set, so the label is placed from worldPosition. The step is needed because
        // the label moves during a frame, not on assignment.
        follow.worldPosition = c.world;
        h.Step();
        EXPECT_EQ(follow.IsVisible(), c.visible);
        if (!c.visible)
            continue;
        const engine::Vec3 cam = camera.WorldToScreen(c.world);
        const Vec2 expected = Vec2(cam) * 2.0f; // 640 x 360 camera pixels on a 1280 x 720 UI
        EXPECT_NEAR(label.GetComponent<ui::RectTransform>()->Position().x, expected.x, 1e-2f);
        EXPECT_NEAR(label.GetComponent<ui::RectTransform>()->Position().y, expected.y, 1e-2f);
    }
    follow.worldPosition = {0, 0, 0}; // straight ahead: the middle of the UI screen
    h.Step();
    EXPECT_NEAR(label.GetComponent<ui::RectTransform>()->Position().x, 640.0f, 1e-2f);
    EXPECT_NEAR(label.GetComponent<ui::RectTransform>()->Position().y, 360.0f, 1e-2f);
}

TEST_F(PaintTest, TheJoystickShowsAFaintHintAtRestAndTheKnobUnderTheFinger) {
    // The joystick is created without a parent, outside the fixture's canvas, and is still
    // painted.
    SceneObject& o = h.engine.CreateObject("Joystick");
    auto& joystick = o.AddComponent<ui::Joystick>();
    Settle();
    RecordingPainter rest;
    ui.Paint(rest, 0.0);
    ASSERT_FALSE(rest.ops.empty());
    EXPECT_LT(rest.ops.front().color.a, 0.2f);

    ui.PointerDown({300, 600});
    // The finger moves 10 right and 20 up. The base has to stay at the press point while the knob
    // goes with the finger.
    ui.PointerMove({310, 580});
    RecordingPainter drag;
    ui.Paint(drag, 0.0);
    EXPECT_EQ(drag.ops.front().rect.Center(), Vec2(300, 600)); // the base where the finger landed
    bool knobAtFinger = false;
    // The knob is searched for among all circles, so the test does not depend on how many ops the
    // base takes.
    for (const Op& op : drag.ops)
        knobAtFinger |= op.kind == "circle" && op.rect.Center() == Vec2(310, 580);
    EXPECT_TRUE(knobAtFinger);
    // With the hint switched off and no finger down, nothing may be painted, not even a
    // transparent op.
    joystick.showIdleHint = false;
    ui.PointerUp({310, 580});
    RecordingPainter none;
    ui.Paint(none, 0.0);
    EXPECT_TRUE(none.ops.empty());
}

} // namespace
} // namespace uitest
