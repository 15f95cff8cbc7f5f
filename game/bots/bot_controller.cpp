// The bot body.
#include "game/bots/bot_controller.h"
#include "game/base/layers.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/app/game.h"
#include "game/app/sound_manager.h"
#include "game/bots/agent.h"
#include "game/bots/bot_tuning.h"
#include "game/bots/bots_manager.h"
#include "game/bots/nick_name.h"
#include "game/match/bump.h"
#include "game/match/match.h"
#include "game/match/match_services.h"
#include "game/match/match_tuning.h"
#include "game/match/net_rules.h"
#include "game/match/scene_controller.h"
#include "game/match/stats.h"
#include "game/netview/net_session.h"
#include "game/netview/network_view.h"
#include "game/progression/characters.h"

#include <algorithm>

namespace game {

void BotController::OnCreate() {
    Character::OnCreate();
    if (net::NetworkView* view = match::ViewOf(Object()))
        match::RegisterRemovalCall(*view, *this, "OnSceneObjectDestroy",
                                   [this](const std::string& name, std::int32_t id, bool fromRoom) {
                                       // The bot drowned where it is moved: its copy here dies
                                       // with it, so this referee counts it out.
                                       if (fromRoom && !isDead)
                                           Die();
                                       OnSceneObjectDestroy(name, id);
                                   });
}

void BotController::OnEnable() {
    if (!sceneController)
        sceneController = FindSceneController();
    if (SceneController* referee = sceneController.Get())
        referee->AllWarriorsAdd(Object());
    else
        engine::LogError(Describe() + " OnEnable() no SceneController on \"Scene\"");
}

void BotController::OnDisable() {
    if (SceneController* referee = sceneController.Get())
        referee->AllWarriorsRemove(Object());
}

void BotController::OnFirstTick() {
    engine::Engine& eng = GetEngine();
    navigationAgent = Object().GetComponent<engine::nav::NavAgent>();
    if (engine::nav::NavAgent* nav = navigationAgent.Get())
        nav->SetUpdatePosition(false);
    Body();
    agent = Object().GetComponent<Agent>();
    waterLayer = eng.GetLayers().NameToLayer(kWaterLayerName);
    ChooseLook();
    f = fMax;
    Initialize(eng.FindObjectOfType<BotsManager>(), nullptr);
}

void BotController::ChooseLook() {
    // In a room only the owner of a bot chooses its look; the others receive it.
    if (!net::IsMine(Object()))
        return;
    // Never the player's own character: the player's fighter must stand out from the bots. One
    // draw, uniform over the others (a room's other players bring their own looks).
    const Characters* catalogue = Characters::Instance.Get();
    const bool singleplayer = CurrentMatch() && CurrentMatch()->Mode() == PlayMode::Singleplayer;
    const int32_t mine = catalogue && singleplayer ? catalogue->ChosenCharacterIndex() : -1;
    std::vector<std::string> normals;
    if (catalogue)
        for (size_t c = 0; c < catalogue->characters.size(); ++c)
            if (!catalogue->characters[c].empty() && static_cast<int32_t>(c) != mine)
                normals.push_back(catalogue->characters[c].front());
    if (normals.empty())
        return;
    const int index = GetEngine().GetRandom().Range(0, static_cast<int>(normals.size()));
    skinTemplate = normals[static_cast<size_t>(index)];
    engine::SceneObject& self = Object();
    if (self.ChildCount() == 1)
        self.Child(0)->SetActive(false);
    engine::SceneObject* look = GetEngine().Instantiate(skinTemplate, &self);
    if (!look)
        return;
    if (Match* match = CurrentMatch())
        match->Fighters().SetLook(self, skinTemplate);
    look->SetLocalPosition(engine::Vec3(0.0f));
    look->SetLocalRotation(engine::IdentityQuat());
    // The look's own collider would touch the bot's: keep them apart. It is switched off as well,
    // so the bot's body is its ball alone, as the player's is: left on, the look's upright capsule
    // joins the bot's body and holds a bot that has slid just past the island's edge on that edge
    // while it drives back inward, where the ball alone slips off into the sea.
    if (auto* own = self.GetComponent<engine::Collider>()) {
        auto& world = engine::physics::PhysicsWorld::Of(GetEngine());
        for (engine::Collider* c : look->GetComponentsInChildren<engine::Collider>(true)) {
            world.IgnoreCollision(*c, *own, true);
            c->SetEnabled(false);
        }
    }
}

void BotController::Initialize(BotsManager* spawner, engine::SceneObject* /*player*/) {
    botsManager = spawner;
    StartRoutine(Initialize_late());
}

engine::Routine BotController::Initialize_late() {
    co_await engine::EndOfFrame{};
    _isInitialized = true;
    if (Agent* brain = agent.Get())
        brain->Initialize(botsManager.Get());
    // In a room the owner announces the look and the nickname, and clients other than the
    // master add the bot to their registry.
    engine::Engine& eng = GetEngine();
    if (!net::InRoom(eng))
        co_return;
    if (net::IsMine(Object())) {
        // The skin sync sits above the bots: it takes the look as a named message.
        Object().SendMessage("OnSkinChange", skinTemplate);
        if (auto* nick = Object().GetComponent<NickName>())
            nick->SetMyNameRandomlyAndNotifyRemote();
    }
    if (!net::NetSession::Of(eng).IsMasterClient())
        if (BotsManager* spawner = botsManager.Get())
            spawner->AddBot(Object());
}

void BotController::OnFrameTick() {
    if (isDead || isWinner || !_isInitialized)
        return;
    const float dt = GetEngine().GetTime().DeltaTime();
    if (f < fMax)
        f = f + (fMax - f) * std::min(1.0f, dt * recoveryTime);
    // Only the client that moves the bot steers it; a copy shown here follows its owner's stream.
    if (!net::IsMine(Object()))
        return;
    engine::nav::NavAgent* nav = navigationAgent.Get();
    if (!nav || !nav->IsActiveAndEnabled())
        return;
    if (!nav->IsStopped()) {
        const engine::Vec3 v = nav->DesiredVelocity();
        targetDestination = {v.x, 0.0f, v.z};
    }
    engine::SceneObject& self = Object();
    const float k = std::min(1.0f, dt * bot_tuning::kTurnSmoothing);
    lookDirection = lookDirection + (nav->Destination() - lookDirection) * k;
    const engine::Vec3 p = self.Position();
    lookDirection.y = p.y;
    const engine::Vec3 dir = lookDirection - p;
    if (dir.x * dir.x + dir.z * dir.z > 1e-8f)
        self.SetRotation(engine::QuatLookRotation(engine::Vec3(dir.x, 0.0f, dir.z)));
}

void BotController::OnPhysicsTick() {
    if (isDead || isWinner || !_isInitialized)
        return;
    const engine::Vec3 drive =
        engine::Normalized(engine::Vec3(targetDestination.x, 0.0f, targetDestination.z)) *
        (f * match_tuning::kDriveMultiplier);
    if (!net::IsMine(Object()))
        return;
    engine::physics::RigidBody* body = Body();
    if (!body)
        return;
    // A push is left to run its course: only a bot that moves by itself keeps its footing.
    const double now = GetEngine().GetTime().Now();
    if (const Bump* bump = Object().GetComponent<Bump>(); bump && bump->pushesStarted != m_Pushes) {
        m_Pushes = bump->pushesStarted;
        m_PushedAt = now;
    }
    const bool pushed = now - m_PushedAt < bot_tuning::kPushedSeconds;
    body->AddForce(pushed ? drive : KeepFooting(drive, Object().Position(), body->Velocity(), Ground()),
                   engine::physics::ForceMode::Force);
    CapSpeed();
}

const engine::nav::NavMeshSurface* BotController::Ground() {
    if (!m_Ground || !m_Ground->HasNavMesh()) {
        m_Ground = nullptr;
        for (engine::nav::NavMeshSurface* surface : engine::nav::NavSystem::Of(GetEngine()).Surfaces())
            if (surface->IsActiveAndEnabled() && surface->HasNavMesh()) {
                m_Ground = surface;
                break;
            }
    }
    return m_Ground.Get();
}

engine::Vec3 BotController::KeepFooting(const engine::Vec3& drive, const engine::Vec3& position,
                                        const engine::Vec3& velocity,
                                        const engine::nav::NavMeshSurface* ground) {
    if (!ground)
        return drive;
    const engine::Vec3 ahead =
        position + engine::Vec3(velocity.x, 0.0f, velocity.z) * bot_tuning::kEdgeLookAhead;
    engine::Vec3 onMesh;
    // Too far out for the mesh's query box: back the way it came.
    engine::Vec3 back = -engine::Vec3(velocity.x, 0.0f, velocity.z);
    if (ground->SamplePosition(ahead, onMesh)) {
        back = engine::Vec3(onMesh.x - ahead.x, 0.0f, onMesh.z - ahead.z);
        if (engine::Length(back) <= bot_tuning::kEdgeMargin)
            return drive; // the path's drive keeps it on the island
    }
    if (engine::Length(back) < 1e-4f)
        return drive;
    return engine::Normalized(back) * engine::Length(drive);
}

void BotController::OnLateTick() {
    // A copy's path is not followed here; once this client takes the bot over, the agent picks
    // it up from wherever the bot stands then (a far one plans afresh).
    if (!net::IsMine(Object()))
        return;
    engine::nav::NavAgent* nav = navigationAgent.Get();
    if (nav && nav->IsActiveAndEnabled() && !nav->IsStopped())
        nav->SetNextPosition(Object().Position());
}

void BotController::OnContactBegin(const engine::Contact& contact) {
    // Only the client that moves the bot lets it drown; the others hear of it from that client.
    if (!net::IsMine(Object()))
        return;
    if (contact.otherObject && contact.otherObject->Layer() == waterLayer)
        OnDeathAreaEnter();
}

void BotController::OnDeathAreaEnter() {
    if (isDead)
        return;
    Die();
    StartRoutine(OnDead());
}

void BotController::Die() {
    isDead = true;
    if (Stats* stats = Object().GetComponent<Stats>())
        stats->SetDead(true);
    if (engine::nav::NavAgent* nav = navigationAgent.Get())
        nav->SetEnabled(false);
    for (engine::Collider* collider : Object().GetComponentsInChildren<engine::Collider>())
        collider->SetEnabled(false);
    if (SoundManager::Instance)
        SoundManager::Instance->PlaySplash();
}

engine::Routine BotController::OnDead() {
    if (BotsManager* spawner = botsManager.Get())
        spawner->StartRoutine(spawner->UpdateEnemyList_delayed());
    engine::SceneObject& self = Object();
    net::NetworkView* view = InRoom() ? match::ViewOf(self) : nullptr;
    if (!view) {
        co_await engine::WaitSeconds(bot_tuning::kBotRemovalDelay);
        GetEngine().Destroy(self);
        co_return;
    }
    view->Rpc("OnSceneObjectDestroy", netservice::RpcTarget::All, true,
              {self.Name(), static_cast<std::int32_t>(view->ViewID())});
    if (!view->IsMine())
        co_return;
    co_await engine::WaitSeconds(bot_tuning::kBotRemovalDelay);
    if (net::NetSession* session = view->Session(); session && session->Destroy(*view))
        co_return;
    GetEngine().Destroy(self);
}

void BotController::OnAttackFrom(const engine::Vec3& /*force*/, engine::SceneObject* attacker) {
    if (!net::IsMine(Object()))
        return;
    if (Agent* brain = agent.Get())
        brain->OnAttackFrom(attacker);
}

void BotController::OnSceneObjectDestroy(const std::string& /*name*/, int /*viewId*/) {
    if (BotsManager* spawner = botsManager.Get())
        spawner->StartRoutine(spawner->UpdateEnemyList_delayed());
}

void BotController::Victory() {
    if (isWinner)
        return;
    Character::Victory();
    if (Stats* stats = Object().GetComponent<Stats>())
        stats->Victory(false);
}

void BotController::GameOver() {
    engine::LogInfo(Describe() + " GameOver");
}

} // namespace game
