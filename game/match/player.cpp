// The human's fighter and the joystick controller.
#include "game/match/player.h"
#include "game/base/layers.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/rigid_body.h"
#include "game/app/game.h"
#include "game/app/sound_manager.h"
#include "game/match/bump.h"
#include "game/match/enemy_registry.h"
#include "game/match/follow_target.h"
#include "game/match/match.h"
#include "game/match/match_services.h"
#include "game/match/match_tuning.h"
#include "game/match/net_rules.h"
#include "game/match/scene_controller.h"
#include "game/match/stats.h"
#include "game/netview/net_session.h"
#include "game/netview/network_view.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

namespace game {

// Runs the human's fighter from joining the referee's list to its death or victory.
// HumanController writes MoveIntent each frame, and the physics tick turns the fighter by it, adds
// the drive force and then caps the speed. tempEnabled holds back the drive force alone, while
// isDead and isWinner end the whole physics step. In a room the owner's client decides that its
// fighter drowned and announces it, and the copies elsewhere die on that call.
std::vector<engine::ObjectRef> Player::AllPlayersGOs(engine::Engine& engine) {
    std::vector<engine::ObjectRef> players;
    if (const Match* match = Match::Of(engine))
        for (const RosterEntry& entry : match->Fighters())
            if (!entry.bot)
                players.push_back(entry.fighter);
    return players;
}

void Player::OnCreate() {
    Character::OnCreate();
    if (net::NetworkView* view = match::ViewOf(Object()))
        match::RegisterRemovalCall(*view, *this, "OnPlayerDestroy",
                                   [this](const std::string& name, std::int32_t id, bool fromRoom) {
                                       // The host saw the fighter drown (or its player leave): the
                                       // copy here dies with it.
                                       if (fromRoom && !isDead)
                                           OnDeathAreaEnter();
                                       // The owner's own call to everyone also arrives here, with
                                       // fromRoom false; the fighter is already dead by then, so
                                       // just the enemy list is refreshed.
                                       OnPlayerDestroy(name, id);
                                   });
}

void Player::OnEnable() {
    AddMeToWarriors();
}

void Player::OnDisable() {
    RemoveMeFromWarriors();
}

void Player::AddMeToWarriors() {
    // Looked up here because the fighter can be enabled before OnFirstTick has filled the
    // reference.
    if (!sceneController)
        sceneController = FindSceneController();
    if (SceneController* referee = sceneController.Get())
        referee->AllWarriorsAdd(Object());
    else
        engine::LogError(Describe() + " AddMeToWarriors() no SceneController on \"Scene\"");
}

void Player::RemoveMeFromWarriors() {
    if (SceneController* referee = sceneController.Get())
        referee->AllWarriorsRemove(Object());
}

void Player::OnFirstTick() {
    engine::Engine& eng = GetEngine();
    Body();
    if (engine::SceneObject* holder = eng.FindObject(Game::kSceneObjectName)) {
        botsManager = holder->GetComponent<EnemyRegistry>();
        if (!sceneController)
            sceneController = holder->GetComponent<SceneController>();
    }
    fightLayer = eng.GetLayers().NameToLayer(kFightLayerName);
    waterLayer = eng.GetLayers().NameToLayer(kWaterLayerName);
    f = fMax;
    eng.GetTime().SetTimeScale(1.0f);

    // In a room the host's fighters start live at once, and so does a player's own, predicted
    // here, unless the room's match is over; the copies of the others follow the host's word
    // and never drive. In single-player the fighter waits a moment, kinematic, before it drives.
    if (InRoom()) {
        const bool moved = net::IsMine(Object()) || match::IsOwnFighter(Object());
        if (moved && !IsMatchFinished())
            return;
        if (engine::physics::RigidBody* body = Body(); body && !moved)
            body->SetKinematic(true);
        tempEnabled = false;
        StopMovementImmediately();
        return;
    }
    if (engine::physics::RigidBody* body = Body())
        body->SetKinematic(true);
    tempEnabled = false;
    StopMovementImmediately();
    StartRoutine(Start_delayed());
}

engine::Routine Player::Start_delayed() {
    co_await engine::WaitSeconds(match_tuning::kPlayerStartDelay);
    if (engine::physics::RigidBody* body = Body())
        body->SetKinematic(false);
    tempEnabled = true;
    // Full drive at once, without waiting for OnFrameTick to bring f back up.
    f = fMax;
    _isInitialized = true;
}

// More than a question: when the match was over before joining, it also stops the fighter and
// tells the referee. OnFirstTick therefore calls it last in its condition, after checking that the
// fighter is this client's own.
bool Player::IsMatchFinished() {
    if (!match::RoomFinishedBeforeJoin(GetEngine()))
        return false;
    tempEnabled = false;
    StopMovementImmediately();
    if (SceneController* referee = sceneController.Get())
        referee->OnRoomJoinedAfterFinish();
    return true;
}

void Player::OnFrameTick() {
    // Closes a share of the gap each frame, so recovery slows as f nears fMax. With f 4, fMax 10,
    // recoveryTime 2 and a 0.1 s frame the share is 0.2 and f becomes 5.2. A larger recoveryTime
    // thus recovers faster, and the limit of 1 stops a long frame from overshooting.
    if (f < fMax)
        f = f + (fMax - f) * std::min(1.0f, GetEngine().GetTime().DeltaTime() * recoveryTime);
}

void Player::OnPhysicsTick() {
    if (isDead || isWinner)
        return;
    engine::SceneObject& self = Object();
    if (auto* human = self.GetComponent<HumanController>(); human && human->IsActiveAndEnabled())
        human->Poll();
    if (beforeDrive)
        beforeDrive(*this);
    if (MoveIntent.x * MoveIntent.x + MoveIntent.y * MoveIntent.y > match_tuning::kTurnThreshold) {
        const engine::Vec3 targetDir = engine::Normalized(engine::Vec3(MoveIntent.x, 0.0f, MoveIntent.y));
        const engine::Vec3 current = self.Forward();
        const float t = std::clamp(TurnSpeed, 0.0f, 1.0f);
        engine::Vec3 facing = targetDir;
        if (t < 1.0f) {
            const engine::Quat from = engine::QuatLookRotation(current);
            const engine::Quat to = engine::QuatLookRotation(targetDir);
            facing = glm::slerp(from, to, t) * engine::kForward;
        }
        self.SetRotation(engine::QuatLookRotation(engine::Normalized(facing)));
    }
    engine::physics::RigidBody* body = Body();
    if (tempEnabled && body) {
        finalSpeed = f * match_tuning::kDriveMultiplier;
        body->AddForce(self.Forward() * finalSpeed, engine::physics::ForceMode::Force);
    }
    CapSpeed();
}

void Player::OnContactBegin(const engine::Contact& contact) {
    if (isDead)
        return;
    const engine::SceneObject* other = contact.otherObject;
    if (!other)
        return;
    if (other->Layer() == fightLayer)
        return;
    // In a room only the host lets a fighter drown: a player's own prediction, and the copies
    // shown a little in the past, go out when the host announces the death.
    if (other->Layer() == waterLayer && (!InRoom() || net::IsMine(Object())))
        OnDeathAreaEnter();
}

void Player::LeaveMatch() {
    if (isDead)
        return;
    if (Bump* bump = Object().GetComponent<Bump>())
        bump->lastCollidedEnemy = nullptr; // a departure is nobody's kill
    OnDeathAreaEnter();
}

void Player::OnDeathAreaEnter() {
    if (isDead)
        return;
    isDead = true;
    if (Stats* stats = Object().GetComponent<Stats>())
        stats->SetDead(true);
    const bool own = InRoom() ? match::IsOwnFighter(Object()) : net::IsMine(Object());
    if (FollowTarget* follow = own ? match::CameraFollow(GetEngine()) : nullptr)
        follow->SetActive(false);
    f = 0.0f;
    engine::physics::SetCollidersEnabled(Object(), false);
    if (SoundManager::Instance)
        SoundManager::Instance->PlaySplash();
    StartRoutine(OnDead());
}

engine::Routine Player::OnDead() {
    if (EnemyRegistry* bots = botsManager.Get())
        bots->UpdateEnemyList();
    engine::SceneObject& self = Object();
    const bool multiplayer = InRoom();
    // Every part of the fighter that answers to the match outcome hears of the game over: on
    // this player's game for its own fighter (the host's own referee shows nothing).
    if (!multiplayer || match::IsOwnFighter(self) || net::IsMine(self))
        for (size_t i = 0; i < self.ComponentCount(); ++i)
            if (auto* outcome = dynamic_cast<IStats*>(self.ComponentAt(i)))
                outcome->GameOver();
    // A copy goes when the host removes it from the room.
    if (multiplayer && !net::IsMine(self))
        co_return;
    net::NetworkView* view = multiplayer ? match::ViewOf(self) : nullptr;
    if (!view) {
        co_await engine::WaitSeconds(match_tuning::kPlayerRemovalDelay);
        GetEngine().Destroy(self);
        co_return;
    }
    view->Rpc("OnPlayerDestroy", netservice::RpcTarget::All, true,
              {self.Name(), static_cast<std::int32_t>(view->ViewID())});
    if (net::NetSession* session = view->Session())
        session->Destroy(*view);
    else
        GetEngine().Destroy(self);
}

void Player::OnPlayerDestroy(const std::string& /*name*/, int /*viewId*/) {
    if (EnemyRegistry* bots = botsManager.Get())
        bots->UpdateEnemyList();
}

void Player::Victory() {
    if (isWinner)
        return;
    Character::Victory();
    // Only this client's own fighter's victory pays and plays the victory sound; another
    // player's copy wears the crown.
    const bool own = InRoom() ? match::IsOwnFighter(Object()) : net::IsMine(Object());
    if (Stats* stats = Object().GetComponent<Stats>())
        stats->Victory(own);
    if (own && SoundManager::Instance)
        SoundManager::Instance->PlayVictory();
}

void Player::VibrateOnSizeChange() {
    match::Vibrate(GetEngine(), HapticKind::Success);
}

void HumanController::OnFirstTick() {
    // The Player has to sit on the same object; without one the input is read but goes nowhere.
    m_Player = Object().GetComponent<Player>();
}

void HumanController::OnFrameTick() {
    Poll();
}

void HumanController::Poll() {
    const engine::Input& input = GetEngine().GetInput();
    move.x = input.GetAxis("Horizontal");
    move.y = input.GetAxis("Vertical");
    if (Player* player = m_Player.Get())
        player->MoveIntent = move;
}

} // namespace game
