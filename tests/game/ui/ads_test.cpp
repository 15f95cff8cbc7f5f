// The advertising service and its panel: nothing without a provider, the house advert only when
// switched on; ready after loading, never during play, never over an arena's screens (an advert
// asked for after a loss waits for the menu), off by its setting, at most one per interval, and
// closed by the player at once.
#include "engine/services/ads.h"
#include "engine/ui/button.h"
#include "game/ui/ad_interstitial.h"
#include "menu_world.h"

#include <gtest/gtest.h>

namespace {

using namespace menutest;

// The house provider has to be added before the scene loads, since Ensure runs during that load.
// The service is fetched only after a step, and its times are then shortened for the tests.
struct AdWorld : MenuWorld {
    explicit AdWorld(bool house = true) {
        if (house)
            h.engine.AddSystem<game::HouseAds>();
        h.LoadScene("Main", [](engine::Engine& e, engine::Scene&) { game::AdInterstitial::Ensure(e); });
        h.Step();
        ads = engine::ads::AdService::Instance();
        ads->loadSeconds = 2.0;
        ads->minInterval = 10.0;
        // The callback captures this world by pointer, so changing playing takes effect at the
        // next query, and the world must stay where it was built.
        ads->playInProgress = [this] { return playing; };
    }
    // Counts 50 steps to the second and cuts off fractions: 2.1 s makes 105 steps, just past the 2
    // s of loading.
    void Seconds(double s) { h.Step(static_cast<int>(s * 50.0)); }
    // The second argument lets the search find the overlay while it is inactive, which the checks
    // after closing depend on.
    engine::SceneObject* Overlay() const { return h.engine.FindObject("AdOverlay", true); }

    engine::ads::AdService* ads = nullptr;
    bool playing = false;
};

TEST(AdsTest, AnAdvertIsReadyAfterLoadingAndThePlayerClosesItAtOnce) {
    AdWorld w;
    ASSERT_NE(w.ads, nullptr);
    EXPECT_FALSE(w.ads->IsReady()) << "still loading";
    w.Seconds(2.1);
    ASSERT_TRUE(w.ads->IsReady());
    EXPECT_TRUE(w.ads->Show());
    EXPECT_TRUE(w.Overlay()->ActiveInHierarchy());
    EXPECT_FALSE(w.ads->Show()) << "one at a time";

    auto* close =
        w.h.engine.FindObject(game::AdInterstitial::kCloseButton)->GetComponent<engine::ui::Button>();
    ASSERT_TRUE(close->Click());
    EXPECT_FALSE(w.ads->IsShowing());
    EXPECT_FALSE(w.Overlay()->ActiveSelf());
    EXPECT_EQ(w.ads->ShownCount(), 1);
}

TEST(AdsTest, NoAdvertDuringPlayWithinTheIntervalOrWhenSwitchedOff) {
    AdWorld w;
    w.Seconds(2.1);
    w.playing = true;
    EXPECT_FALSE(w.ads->Show());
    w.playing = false;
    ASSERT_TRUE(w.ads->Show());
    // No step runs between showing and dismissing, so the interval has the same start whichever of
    // the two it is counted from. The waits below reach 5 s and then 11 s, on either side of the
    // 10 s limit.
    w.ads->Dismiss();
    w.Seconds(5.0);
    EXPECT_FALSE(w.ads->IsReady()) << "10 s between two adverts";
    w.Seconds(6.0);
    EXPECT_TRUE(w.ads->IsReady());

    w.ads->SetEnabled(false);
    EXPECT_FALSE(w.ads->Show());
    // The fallback is 1, so reading 0 proves that the key was really written.
    EXPECT_EQ(w.h.engine.GetPrefs().GetInt(engine::ads::AdService::kEnabledKey, 1), 0)
        << "the setting is stored";
    w.ads->SetEnabled(true);
    EXPECT_TRUE(w.ads->Show());
    w.ads->SetEnabled(false);
    EXPECT_FALSE(w.ads->IsShowing()) << "switching off closes the advert that is up";
}

TEST(AdsTest, TheMenuMakesOneServiceHoweverOftenItLoads) {
    AdWorld w;
    // With the load in the constructor, Ensure runs four times in all, and a service added by each
    // call would show up in the count.
    for (int i = 0; i < 3; ++i) {
        w.h.LoadScene("Main", [](engine::Engine& e, engine::Scene&) { game::AdInterstitial::Ensure(e); });
        w.h.Step();
    }
    EXPECT_EQ(w.h.engine.FindObjectsOfType<engine::ads::AdService>().size(), 1u);
}

TEST(AdsTest, WithoutAProviderNoAdvertIsEverReady) {
    AdWorld w(false);
    ASSERT_NE(w.ads, nullptr);
    EXPECT_EQ(w.ads->Provider(), "");
    // Far longer than both the loading time and the interval, so neither of them can be what keeps
    // the advert from being ready.
    w.Seconds(30.0);
    EXPECT_FALSE(w.ads->IsReady());
    EXPECT_FALSE(w.ads->Show());
    w.ads->ShowWhenFree();
    EXPECT_FALSE(w.ads->Waiting()) << "no request waits without a provider";
    EXPECT_FALSE(w.Overlay()->ActiveSelf());

    w.ads->SetProvider(game::AdInterstitial::kHouseProvider); // the house advert, switched on
    EXPECT_FALSE(w.ads->IsReady()) << "it loads first";
    w.Seconds(2.1);
    EXPECT_TRUE(w.ads->IsReady());
}

TEST(AdsTest, AnAdvertAskedForOverAnArenaWaitsUntilTheMenu) {
    AdWorld w;
    w.Seconds(2.1);
    // The advert has loaded and playing is still false, so only the arena scene can hold it back.
    // This scene doesn't call Ensure, yet the same service pointer stays in use across the loads.
    w.h.LoadScene("Level0", [](engine::Engine&, engine::Scene&) {}); // an arena with its scoreboard
    w.h.Step();
    EXPECT_FALSE(w.ads->IsReady()) << "the arena's screens stay in view";
    w.ads->ShowWhenFree();
    EXPECT_TRUE(w.ads->Waiting());
    w.Seconds(1.0);
    EXPECT_FALSE(w.ads->IsShowing());
    // Nothing calls Show after this load: the request left by ShowWhenFree must open the advert by
    // itself, and being fulfilled must clear Waiting.
    w.h.LoadScene("Main", [](engine::Engine& e, engine::Scene&) { game::AdInterstitial::Ensure(e); });
    w.h.Step(2);
    EXPECT_TRUE(w.ads->IsShowing()) << "back on the menu, the advert shows";
    EXPECT_FALSE(w.ads->Waiting());
    EXPECT_EQ(w.ads->ShownCount(), 1);
}

} // namespace
