// HUD: the panel's visibility after each scene load by the scene's name, the labels' texts, the
// progress events it shows and the singleton's set-up.
#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "game/app/hud_controller.h"
#include "game/progression/progress_events.h"
#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

using game::HudController;

// Boots an engine into a scene that builds one HUD and takes the controller from the singleton
// rather than from Build, so the tests act on the instance the game would find. The pointer is
// kept across later Replace loads, which works only because the HUD outlives the scene that
// created it.
struct HudWorld {
    HudWorld() {
        h.LoadScene("Boot", [](engine::Engine& e, engine::Scene&) { Build(e); });
        hud = HudController::Instance.Get();
    }
    // Static, so a scene loader can call it without a HudWorld; the duplicate tests run it a
    // second time to create a rival controller. The references are wired by hand after
    // AddComponent.
    static void Build(engine::Engine& e) {
        engine::SceneObject& root = e.CreateObject("HUD");
        auto& controller = root.AddComponent<HudController>();
        engine::SceneObject& panel = e.CreateObject("Panel", &root);
        controller.hudHolder = &panel;
        controller.boostActive = &e.CreateObject("BoostOn", &panel);
        controller.boostCaption = &e.CreateObject("BoostCaption", &panel).AddComponent<engine::ui::Text>();
        controller.coins = &e.CreateObject("Coins", &panel).AddComponent<engine::ui::Text>();
        controller.xp = &e.CreateObject("XP", &panel).AddComponent<engine::ui::Text>();
    }
    // Reads the panel's own active flag, not that of the root which carries the controller.
    bool Shown() const { return hud->hudHolder->ActiveSelf(); }
    // Registers an empty scene under the name first, so any string can be loaded, even an empty
    // one. The load completes within the call, and callers check the panel without stepping a
    // frame.
    void Load(const std::string& name, engine::LoadMode mode = engine::LoadMode::Replace) {
        h.engine.Scenes().Register(name, [](engine::Engine&, engine::Scene&) {});
        h.engine.Scenes().LoadNow(name, mode);
    }
    test::Harness h;
    HudController* hud = nullptr;
};

TEST(HudController, PanelIsHiddenOnTheMenuScenesAndShownElsewhere) {
    struct Case {
        const char* scene;
        bool shown;
    };
    // The match is exact: "main" and "Main " with a trailing space differ from "Main" and leave
    // the panel shown, as does an empty name.
    const Case cases[] = {
        {"Main", false},
        {"Multiplayer", false},
        {"Options", false},
        {"NoConnection", false},
        {"SearchingPlayers", false},
        {"Loading", true},
        {"Level0", true},
        {"Level5", true},
        {"Shop", true},
        {"Playground", true},
        {"main", true},
        {"Main ", true},
        {"", true},
    };
    HudWorld w;
    for (const Case& c : cases) {
        // Without this a handler that did nothing could pass: "Shop" expects a shown panel, so
        // "Options" hides it first, while "Main" starts from "Level1", which shows it.
        w.Load(c.shown ? "Options" : "Level1"); // start from the opposite state
        w.Load(c.scene);
        EXPECT_EQ(w.Shown(), c.shown) << '"' << c.scene << '"';
    }
}

TEST(HudController, TheLastLoadDecidesAdditiveLoadsIncluded) {
    HudWorld w;
    w.Load("Options");
    EXPECT_FALSE(w.Shown());
    w.Load("Level3");
    EXPECT_TRUE(w.Shown());
    w.Load("Multiplayer");
    // "Multiplayer" hid the panel and stays loaded, yet the added "Level2" shows it: the newest
    // scene's name counts, not the set of loaded ones.
    w.Load("Level2", engine::LoadMode::Additive);
    EXPECT_TRUE(w.Shown());
}

TEST(HudController, LabelsShowPlainDecimals) {
    HudWorld w;
    struct Case {
        int32_t value;
        const char* text;
    };
    // INT32_MIN has no positive counterpart in 32 bits, so formatting by negating first would
    // overflow; 1234567 shows that no digit grouping is added.
    for (const Case c :
         {Case{0, "0"}, Case{-15, "-15"}, Case{1234567, "1234567"}, Case{INT32_MIN, "-2147483648"}}) {
        w.hud->SetCoins(c.value);
        w.hud->SetXP(c.value);
        EXPECT_EQ(w.hud->coins->GetText(), c.text);
        EXPECT_EQ(w.hud->xp->GetText(), c.text);
    }
    // The caption under the slot says what the icon shows.
    w.hud->SetBoost(true);
    EXPECT_TRUE(w.hud->boostActive->ActiveSelf());
    EXPECT_EQ(w.hud->boostCaption->GetText(), HudController::kBoostReady);
    w.hud->SetBoost(false);
    EXPECT_FALSE(w.hud->boostActive->ActiveSelf());
    EXPECT_EQ(w.hud->boostCaption->GetText(), HudController::kNoBoost);
    w.hud->Display(false);
    EXPECT_FALSE(w.Shown());
}

TEST(HudController, ALaterCopyDestroysItselfAndTheFirstKeepsItsHandler) {
    HudWorld w;
    w.h.engine.Scenes().Register("Again", [](engine::Engine& e, engine::Scene&) { HudWorld::Build(e); });
    w.h.engine.Scenes().LoadNow("Again");
    w.h.Step();
    EXPECT_EQ(HudController::Instance.Get(), w.hud);
    EXPECT_EQ(w.h.engine.FindObjectsOfType<HudController>().size(), 1u);
    // One handler is left, not two, so the copy left none behind; the loads below show that the
    // remaining one still drives the first panel.
    EXPECT_EQ(w.h.engine.Scenes().sceneLoaded.Count(), 1u);
    w.Load("Main");
    EXPECT_FALSE(w.Shown());
    w.Load("Level4");
    EXPECT_TRUE(w.Shown());
}

TEST(HudController, ShowsTheRaisedProgressAndStopsListeningOnceDestroyed) {
    HudWorld w;
    game::ProgressEvents& progress = game::ProgressEvents::Of(w.h.engine);
    // Raised without a frame in between, so the labels must change during the call itself.
    progress.CoinsChanged.Raise(42);
    progress.XPChanged.Raise(7);
    progress.BoostIconShown.Raise(true);
    EXPECT_EQ(w.hud->boostCaption->GetText(), HudController::kBoostReady) << "a boost bought in the store";
    EXPECT_EQ(w.hud->coins->GetText(), "42");
    EXPECT_EQ(w.hud->xp->GetText(), "7");
    EXPECT_TRUE(w.hud->boostActive->ActiveSelf());

    // A later copy adds no second listener; the first one's listeners end with it.
    w.h.engine.Scenes().Register("Again", [](engine::Engine& e, engine::Scene&) { HudWorld::Build(e); });
    w.h.engine.Scenes().LoadNow("Again");
    w.h.Step();
    EXPECT_EQ(progress.CoinsChanged.Count(), 1u);
    // Destroys the controller at once, so w.hud dangles from here on and only the event counts are
    // read.
    w.h.engine.DestroyImmediate(w.hud->Object());
    EXPECT_EQ(progress.CoinsChanged.Count(), 0u);
    EXPECT_EQ(progress.XPChanged.Count(), 0u);
    EXPECT_EQ(progress.BoostIconShown.Count(), 0u);
    // Raising with no listeners has no result to compare; the test passes if the call doesn't
    // reach the destroyed labels and crash.
    progress.CoinsChanged.Raise(1);
}

} // namespace
