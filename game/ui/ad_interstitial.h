// The advert as the player sees it: a full-screen panel over everything, with a close button that
// works at once. It sits on the persistent object of the advertising service and shows whenever the
// service shows an advert. The service's play guard is wired here: play runs while the local player's
// fighter is alive in an arena. AdsSetting is the options screen's switch for adverts.
#pragma once

#include "engine/core/object.h"
#include "game/ui/ui_base.h"

namespace engine::ui {
class Button;
}

namespace game {

class ToggleButton;

class AdInterstitial : public UIBase {
public:
    /// Name of the close button (scripts and tests press it).
    static constexpr const char* kCloseButton = "AdClose";

    /// Creates the persistent advert object (service and panel) unless one exists.
    static void Ensure(engine::Engine& engine);
    /// True while the local player's fighter is alive in an arena.
    static bool PlayRuns(engine::Engine& engine);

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
