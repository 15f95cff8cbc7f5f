// The advertising service and its panel: ready after loading, never during play, off by its
// setting, at most one per interval, and closed by the player at once.
#include "engine/services/ads.h"
#include "engine/ui/button.h"
#include "game/ui/ad_interstitial.h"
#include "menu_world.h"

#include <gtest/gtest.h>

namespace {

using namespace menutest;

struct AdWorld : MenuWorld {
    AdWorld() {
        h.LoadScene("Main", [](engine::Engine& e, engine::Scene&) { game::AdInterstitial::Ensure(e); });
        h.Step();
        ads = engine::ads::AdService::Instance();
        ads->loadSeconds = 2.0;
        ads->minInterval = 10.0;
        ads->playInProgress = [this] { return playing; };
    }
    void Seconds(double s) { h.Step(static_cast<int>(s * 50.0)); }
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
    w.ads->Dismiss();
    w.Seconds(5.0);
    EXPECT_FALSE(w.ads->IsReady()) << "10 s between two adverts";
    w.Seconds(6.0);
    EXPECT_TRUE(w.ads->IsReady());

    w.ads->SetEnabled(false);
    EXPECT_FALSE(w.ads->Show());
    EXPECT_EQ(w.h.engine.GetPrefs().GetInt(engine::ads::AdService::kEnabledKey, 1), 0)
        << "the setting is stored";
    w.ads->SetEnabled(true);
    EXPECT_TRUE(w.ads->Show());
    w.ads->SetEnabled(false);
    EXPECT_FALSE(w.ads->IsShowing()) << "switching off closes the advert that is up";
}

TEST(AdsTest, TheMenuMakesOneServiceHoweverOftenItLoads) {
    AdWorld w;
    for (int i = 0; i < 3; ++i) {
        w.h.LoadScene("Main", [](engine::Engine& e, engine::Scene&) { game::AdInterstitial::Ensure(e); });
        w.h.Step();
    }
    EXPECT_EQ(w.h.engine.FindObjectsOfType<engine::ads::AdService>().size(), 1u);
}

} // namespace
