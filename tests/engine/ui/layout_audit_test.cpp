// Layout audit: what counts as two elements covering each other (widgets, the letters of a text,
// pictures laid on a text) and what does not (a widget's own label, content on its panel), what
// runs off the screen, and texts that shrink to their rectangle.
#include "engine/ui/layout_audit.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using LayoutAuditTest = UiFixture;

ui::Text& Label(SceneObject& o, const char* text, float size,
                ui::TextAlign align = ui::TextAlign::MiddleCenter) {
    auto& t = o.AddComponent<ui::Text>();
    t.SetText(text);
    t.SetFontSize(size);
    t.alignment = align;
    return t;
}

TEST_F(LayoutAuditTest, WidgetsOnEachOtherOverlapButAButtonsOwnLabelDoesNot) {
    ui::Button& play = MakeButton("Play", {300, 300});
    Label(h.engine.CreateObject("Label", &play.Object()), "PLAY", 40.0f);
    MakeButton("Gift", {420, 320}, {120, 120}); // covers Play's right end
    MakeButton("Store", {900, 300});            // clear of both
    Settle();
    const ui::LayoutReport report = ui::AuditLayout(ui);
    ASSERT_EQ(report.overlaps.size(), 1u);
    EXPECT_EQ(report.overlaps[0].first, "Canvas/Play");
    EXPECT_EQ(report.overlaps[0].second, "Canvas/Gift");
    EXPECT_TRUE(report.offscreen.empty());
}

TEST_F(LayoutAuditTest, ATextCountsByItsLettersAndAPictureOnItsLettersOverlaps) {
    // A wide rectangle with a short centred word: pictures at the rectangle's ends miss the letters.
    SceneObject& title = Box("Title", {640, 100}, {900, 120});
    Label(title, "WIN", 100.0f);
    for (const float x : {0.0f, 1.0f}) {
        SceneObject& banner = h.engine.CreateObject(x == 0.0f ? "Left" : "Right", &title);
        banner.AddComponent<ui::RectTransform>().Place({x, 0.5f}, {0.0f, 0.0f}, {90, 120});
        banner.AddComponent<ui::Image>();
    }
    Settle();
    EXPECT_TRUE(ui::AuditLayout(ui).overlaps.empty());

    title.GetComponent<ui::Text>()->SetText("A MUCH LONGER TITLE");
    const ui::LayoutReport report = ui::AuditLayout(ui);
    ASSERT_EQ(report.overlaps.size(), 2u) << "the letters now reach under both pictures";
    EXPECT_EQ(report.overlaps[0].second, "Title/Left");
    EXPECT_EQ(report.overlaps[1].second, "Title/Right");
}

TEST_F(LayoutAuditTest, ContentOnAPanelIsNoOverlapAndWhatRunsPastTheEdgeIsOffscreen) {
    SceneObject& card = Box("Card", {640, 360}, {600, 400});
    card.AddComponent<ui::Image>();
    Label(Box(card, "Heading", {300, 60}, {500, 80}), "HELLO", 50.0f);
    MakeButton("OnTheCard", {640, 450});
    MakeButton("PastTheEdge", {1250, 650});
    // A line too long for its rectangle, running past the screen's left edge.
    Label(Box("Wide", {100, 50}, {200, 40}), "A LINE FAR TOO LONG FOR ITS BOX", 30.0f);
    Settle();
    ui::LayoutReport report = ui::AuditLayout(ui);
    EXPECT_TRUE(report.overlaps.empty());
    EXPECT_EQ(report.offscreen, (std::vector<std::string>{"Canvas/PastTheEdge", "Canvas/Wide"}));

    // Shrunk to its rectangle, the line stays on the screen.
    h.engine.FindObject("Wide")->GetComponent<ui::Text>()->fitWidth = true;
    report = ui::AuditLayout(ui);
    EXPECT_EQ(report.offscreen, (std::vector<std::string>{"Canvas/PastTheEdge"}));
}

TEST_F(LayoutAuditTest, TextInkBoxFollowsAlignmentAndWrapping) {
    const ui::Rect r{{0, 0}, {400, 200}};
    const float w = ui::EstimateTextSize("ABCD", 20.0f).x;
    const ui::Rect left = ui::TextInkBox(r, "ABCD", 20.0f, int(ui::TextAlign::UpperLeft), false);
    EXPECT_FLOAT_EQ(left.min.x, 0.0f);
    EXPECT_FLOAT_EQ(left.max.x, w);
    const ui::Rect right = ui::TextInkBox(r, "ABCD", 20.0f, int(ui::TextAlign::LowerRight), false);
    EXPECT_FLOAT_EQ(right.max.x, 400.0f);
    EXPECT_FLOAT_EQ(right.max.y, 200.0f);
    // Four words that fit two a line make two lines.
    const float word = ui::EstimateTextSize("ABCD", 20.0f).x;
    const ui::Rect narrow{{0, 0}, {word * 2.0f + ui::EstimateTextSize(" ", 20.0f).x + 1.0f, 200}};
    const ui::Rect wrapped =
        ui::TextInkBox(narrow, "ABCD ABCD ABCD ABCD", 20.0f, int(ui::TextAlign::UpperLeft), true);
    EXPECT_FLOAT_EQ(wrapped.Height(), 40.0f);
}

} // namespace
} // namespace uitest
