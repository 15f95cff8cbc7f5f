// The match referee on the arena's object "Scene": registers every fighter on the match's roster,
// decides the winner from the roster when fighters die, shows the victory, game-over and too-late
// screens, pays the victory reward into the match's rewards and takes the player back to the menu.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/match/istats.h"
#include "game/match/room_verdict.h"
#include "game/match/roster.h"

#include <array>
#include <string>
#include <vector>

namespace game {

class Character;
class Match;

class SceneController : public engine::Component, public IStats {
public:
    static constexpr const char* kVictoryEffectPaths[2] = {"fx/heailngRitual 1", "fx/RainbowExplosionBase 1"};

    engine::ObjectRef victoryScreen;
    engine::ObjectRef gameoverScreen;
    engine::ObjectRef tooLateScreen;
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
    /// The owner of `claimant` says it won ("Victory"): judged by the room's winner rule
    /// (RoomVerdict), crowned here only when that agrees.
    void OnVictoryClaim(Character& claimant);
    /// This client joined the room after its match was decided: it decides and claims nothing.
    bool JoinedTooLate() const { return m_JoinedTooLate; }
    void Victory(bool showLabel);
    void Victory() override;
    void GameOver() override;
    void OnRoomJoinedAfterFinish();
    void ContinueOnClick();
    void LeaveOnJoinedTooLate();
    void BackToMenu();
    void ResetScreens();
    engine::Routine AutoLeaveRoom();
    engine::Routine VictoryEffect_delayed();
    /// The connection to the room was lost: the arena says so, then goes back to the menu with no
    /// advert (an advert asked for after a loss is dropped).
    engine::Routine ConnectionLost();
    static constexpr const char* kConnectionLostText = "CONNECTION LOST";

    /// How many times the victory reward was paid in this match (for tests and the headless run):
    /// at most once.
    int rewardsPaid = 0;

private:
    static bool IsActive(const engine::ObjectRef& screen);
    /// A room's match: applies the winner rule to the roster as it stands here.
    void JudgeRoomMatch();
    void Crown(engine::SceneObject& winner);
    RoomVerdict m_Verdict;
    bool m_JoinedTooLate = false;
    engine::Ref<Match> m_Match;
    bool _matchFinished = false;
    bool m_MenuRequested = false; // "Main" has been asked for: the arena is on its way out
    int m_DisconnectHandler = 0;  // on the engine's session, while this arena runs
};

} // namespace game
