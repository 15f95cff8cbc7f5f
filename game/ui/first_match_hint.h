// The newcomer's hint: in the first three matches of a player, two short centred lines over the
// joystick say how the game is played, from the moment the player's fighter is in the arena: how to
// steer with what this device has (touch, keys or a gamepad) and what to bump the others into (the
// arena's sea: water, or lava). It stays a few seconds and fades out (it hides under the pause
// panel and goes when an end screen comes up). The count of matches it has shown in is stored with
// the preferences.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/ui_system.h"

#include <string>
#include <string_view>

namespace engine::ui {
class Text;
}

namespace game {

class FirstMatchHint : public engine::Component {
public:
    static constexpr const char* kDragToSteer = "DRAG TO STEER";
    static constexpr const char* kKeysToSteer = "STEER WITH THE ARROW KEYS OR WASD";
    static constexpr const char* kStickToSteer = "STEER WITH THE LEFT STICK";
    /// Preference key of the number of matches the hint has shown in.
    static constexpr const char* kShownKey = "Hints.FirstMatches";
    static constexpr int kMatches = 3;
    /// Seconds of match time at full strength, then of fading.
    static constexpr double kHoldSeconds = 4.0;
    static constexpr double kFadeSeconds = 1.5;

    /// The two lines; set by the scene.
    engine::Ref<engine::ui::Text> controlsLine;
    engine::Ref<engine::ui::Text> goalLine;
    /// What the arena's fighters fall into ("WATER", "LAVA"); set by the scene.
    std::string sea = "WATER";

    /// The first line for a player who steers with `controls`.
    static const char* ControlsLine(engine::ui::UiSystem::Controls controls);
    /// The second line for an arena over `sea`.
    static std::string GoalLine(std::string_view sea);

    /// Whether the hint shows now.
    bool Showing() const { return m_started && !m_done; }

    void OnFirstTick() override;
    void OnFrameTick() override;

private:
    void Finish();
    bool EndScreenUp() const;
    void SetLines(const std::string& controls, const std::string& goal);
    void SetOpacity(float alpha);

    bool m_started = false;
    bool m_done = false;
    double m_start = 0.0; // match time the hint came up
};

} // namespace game
