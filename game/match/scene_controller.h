// The match referee on the arena's object "Scene": registers every fighter on the match's roster,
// decides the winner from the roster when fighters die, shows the victory, game-over and too-late
// screens, pays the victory reward into the match's rewards and takes the player back to the menu.
// In a room the room's host decides: its referee crowns the last fighter standing and tells the
// players ("Victory", the property "finished"); a player's referee decides nothing, shows what
// the host named, and leaves a room whose relay has gone silent without paying anything.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/match/istats.h"
#include "game/match/roster.h"

#include <array>
#include <string>
#include <vector>

namespace engine::ui {
class Text;
}

namespace game {

class Character;
class Match;

class SceneController : public engine::Component, public IStats {
public:
    static constexpr const char* kVictoryEffectPaths[2] = {"fx/heailngRitual 1", "fx/RainbowExplosionBase 1"};

    engine::ObjectRef victoryScreen;
    engine::ObjectRef gameoverScreen;
    engine::ObjectRef tooLateScreen;
    /// Online: the player's fighter is out and the match goes on; the player watches it (LEAVE).
    engine::ObjectRef watchingScreen;
    /// Online: the end screens' countdown to the menu ("MENU IN 5").
    std::vector<engine::Ref<engine::ui::Text>> countdownTexts;
    /// Template paths of the victory effects; "" where the resource is not a template.
    std::array<std::string, 2> victoryEffects;
    /// Every fighter of the match, in the order of registration: the match's roster.
    Roster& AllWarriors();
    /// The match this referee decides (on the same object; made there when missing).
    Match& GetMatch();
    bool winnerDetected = false;
    bool autoLeavingIsRunning = false;

    bool MatchFinished() const { return _matchFinished; }
    void SetMatchFinished(bool value) { _matchFinished = value; }

    void AllWarriorsAdd(engine::SceneObject& warrior);
    void AllWarriorsRemove(engine::SceneObject& warrior);
    void OnCreate() override;
    void OnFirstTick() override;
    void OnDestroy() override;
    void OnFrameTick() override;
    void OnCharacterDead();
    /// The room's host named `winner` ("Victory"): crowned here.
    void OnVictoryClaim(Character& winner);
    /// This client joined the room after its match was decided: it decides and claims nothing.
    bool JoinedTooLate() const { return m_JoinedTooLate; }
    void Victory(bool showLabel);
    void Victory() override;
    void GameOver() override;
    void OnRoomJoinedAfterFinish();
    void ContinueOnClick();
    void LeaveOnJoinedTooLate();
    void BackToMenu();
    /// A friends' room: back to the room's lobby, staying in the room (REMATCH, and the end of the
    /// countdown); elsewhere the same as BackToMenu.
    void BackToLobby();
    void ResetScreens();
    engine::Routine AutoLeaveRoom();
    engine::Routine VictoryEffect_delayed();
    /// The connection to the room was lost: the arena says so, then goes back to the menu with no
    /// advert (an advert asked for after a loss is dropped).
    engine::Routine ConnectionLost();
    static constexpr const char* kConnectionLostText = "CONNECTION LOST";
    /// Seconds without a word from the relay after which a room's match counts as lost.
    static constexpr double kSilenceSeconds = 1.0;
    /// The countdown's text for `seconds` left.
    static std::string CountdownText(int seconds);
    static std::string LobbyCountdownText(int seconds);

    /// How many times the victory reward was paid in this match (for tests and the headless run):
    /// at most once.
    int rewardsPaid = 0;

private:
    static bool IsActive(const engine::ObjectRef& screen);
    void Crown(engine::SceneObject& winner);
    /// A player of a hosted room: the host marked the match finished; with no winner named, it
    /// ended with nobody standing.
    void OnRoomFinished();
    void ShowCountdown(int seconds);
    /// Online, the match was lost here: the watching screen gives way to the game-over screen.
    void ShowLostMatch();
    /// A knocked-out player's camera follows a fighter still standing (another once it falls).
    void WatchSomeoneStanding();
    /// In a friends' room the end screens' CONTINUE reads REMATCH.
    void NameRematch();
    bool m_JoinedTooLate = false;
    bool m_ConnectionLost = false;
    int m_PropertyHandler = 0;
    int m_RosterHandler = 0;
    engine::ObjectRef m_Watched;
    engine::Ref<Match> m_Match;
    bool _matchFinished = false;
    bool m_MenuRequested = false; // "Main" has been asked for: the arena is on its way out
    int m_DisconnectHandler = 0;  // on the engine's session, while this arena runs
};

} // namespace game
