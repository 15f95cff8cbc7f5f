// The scoreboard of the victory and game-over screens: every fighter of the match with its
// nickname, its look (character and style) and its kills, the winner first, then the fighters
// still standing, then the fallen, the last to fall first. It follows the referee's list of
// fighters all match long, so fighters that fell (and were removed) keep their line, and while a
// screen shows it is redrawn whenever a line changes (a lost match goes on without the player).
// The board comes up a moment after its screen, so the crowned winner is seen first; then the
// player's kill pop is hidden. While a board shows, the on-screen joystick is switched off so it
// does not cover the buttons.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace game {

class SceneController;

struct FighterEntry {
    std::string nickname;
    int32_t character = -1; // general IDs; -1 when the look is not known
    int32_t style = -1;
    int kills = 0;
    bool alive = true;
    bool winner = false;
    bool player = false; // the local player's fighter
    int fallOrder = 0;   // 0 while standing, else 1 for the first to fall, 2 for the next...
};

/// Winner first, then the standing fighters (more kills first), then the fallen, last to fall first.
std::vector<FighterEntry> RankFighters(std::vector<FighterEntry> entries);
/// "BULL ninja"; "" for an unknown look.
std::string LookName(const FighterEntry& entry);

class MatchSummary : public engine::Component {
public:
    engine::Ref<SceneController> referee;
    /// The boards to fill: one row container on each end screen.
    std::vector<engine::ObjectRef> boards;

    /// The entries in ranking order.
    std::vector<FighterEntry> Ranked() const;

    void OnLateTick() override;

private:
    struct Tracked {
        engine::ObjectRef fighter;
        FighterEntry entry;
    };
    void Track();
    void Fill(engine::SceneObject& board, const std::vector<FighterEntry>& ranked);

    std::vector<Tracked> m_tracked;
    int m_fallen = 0;
    double m_shownAt = -1.0;   // unscaled time the end screen appeared, -1 while none shows
    std::string m_shown;       // signature of the lines last drawn
    bool m_sticksOff = false;  // joysticks switched off once the board shows
    bool m_killPopOff = false; // the kill pop hidden once the board is up
};

/// Puts a scoreboard on the referee's victory and game-over screens, lays each screen out for
/// portrait and landscape, and adds a home button (hidden in multiplayer) beside its continue button.
void AddMatchSummary(engine::Engine& engine, SceneController& referee);

} // namespace game
