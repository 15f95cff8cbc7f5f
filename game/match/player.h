// The human's fighter: always runs forward, turned at once by the joystick direction; registers in
// the referee's warriors list, dies in water and is removed a second after death.
#pragma once

#include "engine/core/math.h"
#include "game/match/character.h"
#include "game/match/istats.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

class EnemyRegistry;

class Player : public Character, public IStats {
public:
    /// The objects of the players (not the bots) on the roster of the match on `engine`.
    static std::vector<engine::ObjectRef> AllPlayersGOs(engine::Engine& engine);

    /// Joystick direction: x right, y forward.
    engine::Vec2 MoveIntent{0.0f, 0.0f};
    float TurnSpeed = 50.0f;
    float fMax = 7.0f;
    float recoveryTime = 10.0f;
    bool tempEnabled = true;
    int fightLayer = -1;
    int waterLayer = -1;
    engine::Ref<EnemyRegistry> botsManager;
    float finalSpeed = 0.0f;
    /// Runs at the start of each physics tick, after the joystick is read and before the fighter
    /// turns and drives with MoveIntent (a room's prediction quantises the direction here).
    std::function<void(Player&)> beforeDrive;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstTick() override;
    void OnFrameTick() override;
    void OnPhysicsTick() override;
    void OnContactBegin(const engine::Contact& contact) override;

    void AddMeToWarriors();
    void RemoveMeFromWarriors();
    void OnDeathAreaEnter();
    /// The fighter's player left the room (or dropped): out at once, with nobody credited.
    void LeaveMatch();
    bool IsMatchFinished();
    void OnPlayerDestroy(const std::string& name, int viewId);
    void Victory() override;
    void VibrateOnSizeChange() override;
    void GameOver() override {}
    void StopMovementImmediately() override { Character::StopMovementImmediately(); }

    engine::Routine Start_delayed();
    engine::Routine OnDead();
};

/// Copies the joystick axes into the player's move intent every frame, and once more at the start
/// of each physics tick, so that the fighter turns in the frame of the input.
class HumanController : public engine::Component {
public:
    engine::Ref<Player> m_Player;
    engine::Vec2 move{0.0f, 0.0f};

    void OnFirstTick() override;
    void OnFrameTick() override;
    /// Reads the axes into the player's move intent now.
    void Poll();
};

} // namespace game
