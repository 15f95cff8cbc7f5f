// Layout: canvas scaling, anchors and pivots, sizes that keep one axis, inherited scale, moving a
// rectangle to a screen point, and sibling order deciding which rectangle is on top.
#include "ui_fixture.h"

#include <algorithm>
#include <cmath>

namespace uitest {
namespace {

// Compares edge by edge, so a failure names the side that is off. The tolerance absorbs rounding
// from the chain of scales.
void ExpectRect(const ui::Rect& r, Vec2 min, Vec2 max, float eps = 1e-3f) {
    EXPECT_NEAR(r.min.x, min.x, eps);
    EXPECT_NEAR(r.min.y, min.y, eps);
    EXPECT_NEAR(r.max.x, max.x, eps);
    EXPECT_NEAR(r.max.y, max.y, eps);
}

using LayoutTest = UiFixture;

TEST_F(LayoutTest, CanvasScaleFollowsTheScreenByTheMatchSetting) {
    struct Case {
        Vec2 screen;
        float match;
        ui::CanvasScaleMode mode;
        float expected;
    };
    // The expected values follow from a 1280 x 720 reference. At 1280 x 1440 the ratios are 1 and
    // 2, and an even blend of their logarithms gives sqrt(2). At 2560 x 360 they are 2 and 0.5,
    // which cancel out to 1 where a plain average would give 1.25. FitReference takes the smaller
    // ratio, after turning the reference for a portrait screen: 390 / 720 = 0.5417 against 844 /
    // 1280 = 0.659.
    const Case cases[] = {
        {{1280, 720}, 0.5f, ui::CanvasScaleMode::ScaleWithScreenSize, 1.0f},
        {{2560, 1440}, 0.5f, ui::CanvasScaleMode::ScaleWithScreenSize, 2.0f},
        {{640, 360}, 0.0f, ui::CanvasScaleMode::ScaleWithScreenSize, 0.5f},
        {{1280, 1440}, 0.0f, ui::CanvasScaleMode::ScaleWithScreenSize, 1.0f}, // by width
        {{1280, 1440}, 1.0f, ui::CanvasScaleMode::ScaleWithScreenSize, 2.0f}, // by height
        {{1280, 1440}, 0.5f, ui::CanvasScaleMode::ScaleWithScreenSize, 1.41421f},
        {{2560, 360}, 0.5f, ui::CanvasScaleMode::ScaleWithScreenSize, 1.0f}, // log-space blend
        {{2560, 1440}, 0.5f, ui::CanvasScaleMode::ConstantPixelSize, 1.5f},
        {{1280, 720}, 0.5f, ui::CanvasScaleMode::FitReference, 1.0f},
        {{720, 1280}, 0.5f, ui::CanvasScaleMode::FitReference, 1.0f},       // turned to portrait
        {{390, 844}, 0.5f, ui::CanvasScaleMode::FitReference, 0.5416667f},  // tall phone: by width
        {{1600, 500}, 0.5f, ui::CanvasScaleMode::FitReference, 0.6944444f}, // wide, low: by height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        ui.SetScreenSize(c.screen);
        canvas->matchWidthOrHeight = c.match;
        canvas->scaleMode = c.mode;
        // Set for all cases, though just the ConstantPixelSize one expects 1.5; the others show
        // that their modes ignore it.
        canvas->scaleFactor = 1.5f;
        EXPECT_NEAR(canvas->Scale(), c.expected, 1e-3f);
        // The canvas rectangle is in canvas units, so its width times the scale must give the
        // screen width back. At scale 1.5 a 2560 pixel screen is about 1706.7 units wide.
        EXPECT_NEAR(canvas->CanvasRect().Width() * c.expected, c.screen.x, 1e-2f);
    }
}

// The safe area's margins (a notch, a home bar) keep every canvas's content off those edges: a
// corner widget moves in by the margin, the canvas scales for the room left, and absurd margins
// are held to a third of the screen.
TEST_F(LayoutTest, SafeAreaMarginsKeepCornerWidgetsOffTheNotchAndTheHomeBar) {
    canvas->scaleMode = ui::CanvasScaleMode::ConstantPixelSize;
    SceneObject& corner = h.engine.CreateObject("Corner", &canvasObject);
    corner.AddComponent<ui::RectTransform>().Place({1.0f, 1.0f}, {-10.0f, -10.0f}, {100.0f, 50.0f});
    ui.SetScreenSize({844, 390});
    const ui::Rect before = corner.GetComponent<ui::RectTransform>()->ScreenRect();
    EXPECT_NEAR(before.max.x, 834.0f, 1e-3f);
    ui.SetSafeArea({.left = 47.0f, .top = 0.0f, .right = 47.0f, .bottom = 21.0f});
    const ui::Rect inside = corner.GetComponent<ui::RectTransform>()->ScreenRect();
    EXPECT_NEAR(inside.max.x, 844.0f - 47.0f - 10.0f, 1e-3f);
    EXPECT_NEAR(inside.max.y, 390.0f - 21.0f - 10.0f, 1e-3f);
    canvas->scaleMode = ui::CanvasScaleMode::FitReference;
    EXPECT_NEAR(canvas->Scale(), std::min(750.0f / 1280.0f, 369.0f / 720.0f), 1e-4f)
        << "scaled for the room left";
    ui.SetSafeArea({.left = 5000.0f, .top = NAN, .right = -3.0f, .bottom = 0.0f});
    const ui::Rect held = canvas->SafeRect();
    EXPECT_NEAR(held.min.x, 844.0f / 3.0f, 1e-3f);
    EXPECT_EQ(held.min.y, 0.0f);
    EXPECT_EQ(held.max.x, 844.0f);
}

TEST_F(LayoutTest, AnchorsPinOrStretchInsideTheParentAndScaleToTheScreen) {
    SceneObject& panel = h.engine.CreateObject("Panel", &canvasObject);
    // On a 1280 x 720 canvas the margins leave x from 40 to 1240 and y from 20 to 620.
    panel.AddComponent<ui::RectTransform>().Stretch(40, 20, 40, 100); // margins l t r b
    SceneObject& corner = h.engine.CreateObject("Corner", &panel);
    // The anchor given to Place also acts as the pivot: the corner's own bottom right lies 10
    // units inside the panel's, at (1230, 610), and its 100 x 50 size reaches back to (1130, 560).
    corner.AddComponent<ui::RectTransform>().Place({1, 1}, {-10, -10}, {100, 50}); // bottom right
    SceneObject& middle = h.engine.CreateObject("Middle", &panel);
    middle.AddComponent<ui::RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {200, 100});
    SceneObject& plain = h.engine.CreateObject("Plain", &panel); // no rectangle: the parent's

    ExpectRect(panel.GetComponent<ui::RectTransform>()->ScreenRect(), {40, 20}, {1240, 620});
    ExpectRect(corner.GetComponent<ui::RectTransform>()->ScreenRect(), {1130, 560}, {1230, 610});
    ExpectRect(middle.GetComponent<ui::RectTransform>()->ScreenRect(), {540, 270}, {740, 370});
    ExpectRect(ui::ResolveLayout(plain).ScreenRect(), {40, 20}, {1240, 620});

    ui.SetScreenSize({2560, 1440}); // twice the reference: everything doubles on screen
    ExpectRect(corner.GetComponent<ui::RectTransform>()->ScreenRect(), {2260, 1120}, {2460, 1220});
    // Width() stays in canvas units while ScreenRect() is in pixels, so a change of screen size
    // leaves it alone.
    EXPECT_NEAR(corner.GetComponent<ui::RectTransform>()->Width(), 100.0f, 1e-3f); // canvas units
}

TEST_F(LayoutTest, SettingTheHeightKeepsTheWidthOnPinnedAndStretchedAxes) {
    SceneObject& tab = Box("Tab", {300, 300}, {300, 100});
    auto& rt = *tab.GetComponent<ui::RectTransform>();
    rt.SetHeight(120);
    EXPECT_FLOAT_EQ(rt.Width(), 300.0f);
    EXPECT_FLOAT_EQ(rt.Height(), 120.0f);

    SceneObject& bar = h.engine.CreateObject("Bar", &canvasObject);
    auto& wide = bar.AddComponent<ui::RectTransform>();
    wide.SetAnchors({0.25f, 0.5f}, {0.75f, 0.5f}); // stretched across half the canvas
    // On a stretched axis sizeDelta is added to the span between the anchors. The span is half of
    // 1280, so 0 extra gives a width of 640; on the pinned y axis the span is 0 and sizeDelta is
    // the whole height.
    wide.sizeDelta = {0, 100};
    EXPECT_FLOAT_EQ(wide.Width(), 640.0f);
    wide.SetHeight(60);
    EXPECT_FLOAT_EQ(wide.Width(), 640.0f);
    EXPECT_FLOAT_EQ(wide.Height(), 60.0f);
    wide.SetWidth(700); // along the stretched axis the span stays, sizeDelta makes up the rest
    EXPECT_FLOAT_EQ(wide.Width(), 700.0f);
    // 700 wanted minus the span of 640 leaves 60.
    EXPECT_FLOAT_EQ(wide.sizeDelta.x, 60.0f);
}

TEST_F(LayoutTest, LocalScaleScalesAboutThePivotAndChildrenInheritIt) {
    SceneObject& parent = Box("Parent", {640, 360}, {200, 200});
    auto& prt = *parent.GetComponent<ui::RectTransform>();
    // With the pivot in the middle, the halved parent shrinks evenly around (640, 360): 200 units
    // become 100, so x runs from 590 to 690.
    prt.pivot = {0.5f, 0.5f};
    prt.anchoredPosition = {640, 360};
    parent.SetLocalScale({0.5f, 0.5f, 1.0f});
    SceneObject& child = h.engine.CreateObject("Child", &parent);
    child.AddComponent<ui::RectTransform>().Place({0, 0}, {20, 20}, {40, 40});

    ExpectRect(prt.ScreenRect(), {590, 310}, {690, 410});
    // Inside the halved parent the child's offset and size halve too.
    ExpectRect(child.GetComponent<ui::RectTransform>()->ScreenRect(), {600, 320}, {620, 340});
}

TEST_F(LayoutTest, SetPositionPutsThePivotOnTheScreenPointUnderAnyScale) {
    // The doubled screen and the parent's scale of 2 multiply, so one unit of the label's offset
    // moves it 4 pixels. SetPosition has to undo both to land on a screen point.
    ui.SetScreenSize({2560, 1440});
    SceneObject& parent = Box("Parent", {300, 300}, {400, 400});
    parent.SetLocalScale({2.0f, 2.0f, 1.0f});
    SceneObject& label = Box(parent, "Label", {50, 50}, {80, 30});
    auto& rt = *label.GetComponent<ui::RectTransform>();
    rt.pivot = {0.5f, 0.5f};
    // The targets include fractions and a point left of the screen. Each call starts from where
    // the last one left the label, so an error that adds up would show.
    const Vec2 targets[] = {{100, 200}, {2000.5f, 1300.25f}, {-50, 0}};
    for (Vec2 t : targets) {
        rt.SetPosition(t);
        EXPECT_NEAR(rt.Position().x, t.x, 1e-2f);
        EXPECT_NEAR(rt.Position().y, t.y, 1e-2f);
    }
}

TEST_F(LayoutTest, TheLastSiblingIsOnTopAndMovingToLastChangesWhoIsHit) {
    ui::Button& first = MakeButton("First", {400, 300});
    ui::Button& second = MakeButton("Second", {450, 300});
    Settle();
    // Both buttons cover x = 425, between their centres at 400 and 450, so sibling order decides.
    EXPECT_EQ(ui.SelectableAt({425, 300}), &second);
    first.Object().SetAsLastSibling();
    // No settling step comes after the reorder, so the hit order follows the sibling order at
    // once.
    EXPECT_EQ(ui.SelectableAt({425, 300}), &first);
    EXPECT_EQ(ui.SelectableAt({320, 300}), &first); // only the first covers this point
    EXPECT_EQ(ui.SelectableAt({900, 300}), nullptr);
}

TEST_F(LayoutTest, HigherSortOrderCanvasesAreOnTop) {
    ui::Button& low = MakeButton("Low", {640, 360});
    SceneObject& overlayObject = h.engine.CreateObject("Overlay");
    auto& overlay = overlayObject.AddComponent<ui::Canvas>();
    overlay.sortOrder = 10;
    SceneObject& cover = Box(overlayObject, "Cover", {640, 360}, {100, 100});
    cover.AddComponent<ui::Image>();
    Settle();
    EXPECT_EQ(ui.HitTest({640, 360}), &cover);
    // The search stops at the topmost hit and does not look further down for a button, so a plain
    // picture is enough to block one.
    EXPECT_EQ(ui.SelectableAt({640, 360}), nullptr); // the cover blocks the button under it
    // Below the order of the fixture's canvas the cover falls behind, and the button can be
    // reached without another settling step.
    overlay.sortOrder = -1;
    EXPECT_EQ(ui.SelectableAt({640, 360}), &low);
}

} // namespace
} // namespace uitest
