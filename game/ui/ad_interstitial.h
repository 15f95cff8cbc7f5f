// The advert as the player sees it: a full-screen panel over everything, with a close button that
// works at once. It sits on the persistent object of the advertising service and shows whenever the
// service shows an advert. The panel is the built-in house advert, the one provider the game has:
// it is switched on by a HouseAds system on the engine (--house-ads, tests); without it no advert
// is ever ready. The service's guards are wired here: play runs while the local player's fighter
// is alive in an arena, and an arena's screens (the match, its scoreboards) and its loading must
// stay in view, so an advert asked for after a lost match waits for the menu. AdsSetting is the
// options screen's switch for adverts.
#pragma once

#include "engine/core/object.h"
#include "engine/core/system.h"
#include "game/ui/ui_base.h"

namespace engine::ui {
class Button;
}

namespace game {

class ToggleButton;

/// Present on an engine whose built-in house advert is switched on; it does nothing itself.
class HouseAds : public engine::EngineSystem {};

class AdInterstitial : public UIBase {
public:
    /// Name of the close button (scripts and tests press it).
    static constexpr const char* kCloseButton = "AdClose";

    /// Creates the persistent advert object (service and panel) unless one exists.
    static void Ensure(engine::Engine& engine);
    /// Provider name of the built-in house advert.
    static constexpr const char* kHouseProvider = "house";

    /// True while the local player's fighter is alive in an arena.
    static bool PlayRuns(engine::Engine& engine);
    /// True while an arena (or the loading screen before one) is loaded: its match and scoreboards
    /// stay in view.
    static bool ArenaShows(engine::Engine& engine);

    engine::ObjectRef overlay;
    engine::Ref<engine::ui::Button> closeButton;

    void OnCreate() override;
    void OnDestroy() override;

private:
    void Build();
    int m_shown = 0;
    int m_dismissed = 0;
};

class AdsSetting : public engine::Component {
public:
    engine::Ref<ToggleButton> toggle;

    void OnCreate() override;
    void OnFirstTick() override;
};

} // namespace game
