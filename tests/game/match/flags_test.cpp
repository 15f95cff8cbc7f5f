// Flags: the first tick shows one picture of the list, drawn at random, in the object's image; an
// empty list leaves the image alone. In an arena the end screens' banners carry it.
#include "match_fixture.h"

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/match/flags.h"

#include <gtest/gtest.h>

#include <set>

namespace {

namespace ui = engine::ui;

// A headless world with one empty scene, where flags can be tested without an arena. Flag() makes
// the objects, and the tests step h themselves, so the moment of the first tick is in their hands.
// The seed 4 is fixed for every run.
struct FlagsWorld {
    FlagsWorld() {
        game::SetUpHeadlessEngine(h.engine);
        h.LoadScene("Flags", [](engine::Engine&, engine::Scene&) {});
    }
    ~FlagsWorld() { h.engine.Shutdown(); }
    // Each image starts with a picture named "before", so a test can tell an untouched image from
    // a drawn one. The list is assigned after AddComponent returns but before any step, so it is
    // complete when the first tick draws from it.
    ui::Image& Flag(std::vector<ui::Picture> pictures) {
        engine::SceneObject& o = h.engine.CreateObject("Flag");
        auto& image = o.AddComponent<ui::Image>();
        image.SetPicture(ui::Picture::Icon(ui::Shape::Star, "before"));
        o.AddComponent<game::Flags>().flags = std::move(pictures);
        return image;
    }
    test::Harness h{4};
};

TEST(Flags, FirstTickShowsAPictureDrawnFromTheList) {
    FlagsWorld w;
    const std::vector<ui::Picture> pictures = {ui::Picture::Flag({ui::kWhite, ui::kBlack}, false, "a"),
                                               ui::Picture::Flag({ui::kBlack}, true, "b"),
                                               ui::Picture::Icon(ui::Shape::Circle, "c")};
    std::vector<ui::Image*> images;
    // With 60 flags and three pictures, an even draw would miss one of them with a chance of about
    // 1 in 10 billion, so the set of names below can be expected to hold all three.
    for (int i = 0; i < 60; ++i)
        images.push_back(&w.Flag(pictures));
    EXPECT_EQ(images.front()->picture.name, "before") << "nothing before the first tick";
    w.h.Step();
    std::set<std::string> shown;
    for (ui::Image* image : images)
        shown.insert(image->picture.name);
    EXPECT_EQ(shown, (std::set<std::string>{"a", "b", "c"}));
    // A copy, not a reference: a reference would follow the image and compare it with itself after
    // the extra steps.
    const ui::Picture kept = images.front()->picture;
    w.h.Step(5);
    EXPECT_EQ(images.front()->picture.name, kept.name) << "drawn once";
}

TEST(Flags, AnEmptyListLeavesTheImageUnchanged) {
    FlagsWorld w;
    ui::Image& image = w.Flag({});
    w.h.Step();
    EXPECT_EQ(image.picture.name, "before");
}

TEST(Flags, TheGameOverScreenShowsTwoArenaBanners) {
    matchtest::GameFixture g(4);
    ASSERT_TRUE(g.booted);
    engine::SceneObject* player = g.runner->StartMatch(0, false);
    ASSERT_NE(player, nullptr);
    g.RunSeconds(0.5);
    game::SceneController* referee = g.Referee();
    g.Drown(*player);
    ASSERT_TRUE(g.RunUntil([&] { return referee->gameoverScreen->ActiveSelf(); }, 2.0));
    // The wait above ends as soon as the screen turns active; these extra frames give its flags
    // time to tick and draw their picture.
    g.RunSeconds(0.1);
    int banners = 0;
    for (game::Flags* flags : g.h.engine.FindObjectsOfType<game::Flags>()) {
        // Hidden flags, or flags under a hidden parent, are skipped, so the total of two counts
        // only what is on show.
        if (!flags->Object().ActiveInHierarchy())
            continue;
        ++banners;
        const ui::Image* image = flags->Object().GetComponent<ui::Image>();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->picture.shape, ui::Shape::Pennant);
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(image->picture.name.rfind("banner-", 0), 0u) << image->picture.name;
        // Beside the title, never over its letters.
        const ui::Rect banner = flags->Object().GetComponent<ui::RectTransform>()->ScreenRect();
        const ui::Rect title = flags->Object().Parent()->GetComponent<ui::RectTransform>()->ScreenRect();
        // The rectangles are compared across x only. Touching edges pass: a banner ending at 100
        // is clear of a title starting at 100.
        EXPECT_TRUE(banner.max.x <= title.min.x || banner.min.x >= title.max.x);
    }
    EXPECT_EQ(banners, 2);
}

} // namespace
