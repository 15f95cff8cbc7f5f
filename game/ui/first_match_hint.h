// The newcomer's hint: in the first three matches of a player, a short line over the joystick says
// how the game is played, from the moment the player's fighter is in the arena; it stays a few
// seconds and fades out (it hides under the pause panel and goes when an end screen comes up).
// The count of matches it has shown in is stored with the preferences.
#pragma once

#include "engine/core/component.h"

namespace game {

class FirstMatchHint : public engine::Component {
public:
    static constexpr const char* kText = "Drag to steer. Bump the others into the water.";
    /// Preference key of the number of matches the hint has shown in.
    static constexpr const char* kShownKey = "Hints.FirstMatches";
    static constexpr int kMatches = 3;
    /// Seconds of match time at full strength, then of fading.
    static constexpr double kHoldSeconds = 4.0;
    static constexpr double kFadeSeconds = 1.5;

    /// Whether the hint shows now.
    bool Showing() const { return m_started && !m_done; }

    void OnFirstTick() override;
    void OnFrameTick() override;

private:
    void Finish();
    bool EndScreenUp() const;

    bool m_started = false;
    bool m_done = false;
    double m_start = 0.0; // match time the hint came up
};

} // namespace game
