// Bumps between fighters.
#include "game/match/bump.h"
#include "game/base/layers.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/fx/camera_shake.h"
#include "engine/physics/contact.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particles.h"
#include "game/app/sound_manager.h"
#include "game/match/character.h"
#include "game/match/match_services.h"
#include "game/match/match_tuning.h"
#include "game/match/net_rules.h"
#include "game/netview/net_checks.h"
#include "game/netview/net_session.h"
#include "game/netview/network_view.h"
#include "game/progression/inventory.h"

namespace game {

engine::physics::RigidBody* Bump::Body() {
    if (!m_Body)
        m_Body = Object().GetComponent<engine::physics::RigidBody>();
    return m_Body.Get();
}

void Bump::OnCreate() {
    net::NetworkView* view = match::ViewOf(Object());
    if (!view)
        return;
    // The host tells the copies of a pushed fighter; the push itself is the host's to apply.
    view->RegisterRpc("TakeDamage", *this, net::RpcPolicy::OwnerOnly,
                      [this](const netservice::Values& args, const net::RpcInfo& info) {
                          if (!net::Arg<netservice::Vec3>(args, 0) || !net::Arg<float>(args, 1)) {
                              if (net::NetSession* session = net::NetSession::Find(GetEngine()))
                                  session->CountDropped(net::Dropped::BadArguments);
                              return;
                          }
                          if (!info.local && match::IsOwnFighter(Object()))
                              PlayerFeedback();
                      });
}

void Bump::OnFirstTick() {
    Body();
    if (!character)
        character = Object().GetComponent<Character>();
    fightLayer = GetEngine().GetLayers().NameToLayer(kFightLayerName);
    InitializeBoostFx();
}

void Bump::OnPhysicsTick() {
    Character* c = character.Get();
    if (!c || !c->IsInitialized())
        return;
    if (engine::physics::RigidBody* body = Body())
        lastVelocity = body->Velocity();
}

void Bump::OnLateTick() {
    hasCollision = false;
}

void Bump::OnContactBegin(const engine::Contact& contact) {
    if (contact.otherObject)
        HandleBump(*contact.otherObject);
}

void Bump::HandleBump(engine::SceneObject& otherObject) {
    if (otherObject.Layer() != fightLayer)
        return;
    if (hasCollision && otherObject.InstanceId() == lastCollisionId)
        return;
    hasCollision = true;
    lastCollisionId = otherObject.InstanceId();
    lastCollidedEnemy = otherObject;
    lastContactTime = GetEngine().GetTime().Now();
    Bump* b = otherObject.GetComponent<Bump>();
    otherBump = b;
    engine::SceneObject& self = Object();

    BumpInput in;
    in.positionA = self.Position();
    in.positionB = otherObject.Position();
    in.lastVelocityA = lastVelocity;
    in.facingA = self.Forward();
    in.facingB = otherObject.Forward();
    in.sizeA = size;
    if (!b) {
        direction = ComputeBump(in).direction;
        return;
    }
    in.lastVelocityB = b->lastVelocity;
    in.sizeB = b->size;
    const BumpResult r = ComputeBump(in);
    direction = r.direction;
    angleForce = r.angleForce;
    force = r.force;
    isPredator = r.isPredator;
    assKicked = r.assKicked;

    if (!assKicked && b->CanSendBoostDamage()) {
        force = BoostedForce(force, size);
        BoostEffects();
    }

    StartRoutine(ApplyForceSequentially(force * match_tuning::kSingleplayerWeight, b->size));
    // The host's fighters bump; the pushed fighter's player hears of it on its game.
    if (character && character->InRoom() && !isBot)
        if (net::NetworkView* view = match::ViewOf(self))
            view->Rpc("TakeDamage", netservice::RpcTarget::Others, false, {net::ToNet(force), b->size});

    if (isBot) {
        if (Character* bot = character.Get())
            bot->OnAttackFrom(force, &otherObject);
        return;
    }
    if (!character || !character->InRoom())
        PlayerFeedback();
}

void Bump::PlayerFeedback() {
    if (SoundManager::Instance)
        SoundManager::Instance->PlayBump();
    if (assKicked)
        BoostEffects();
    else
        match::Vibrate(GetEngine(), HapticKind::LightImpact);
}

bool Bump::CanSendBoostDamage() {
    if (isBot || !firstHit)
        return false;
    firstHit = false;
    if (boostFromSteering) {
        boostSpent = steeringBoost;
        return steeringBoost;
    }
    Inventory* inventory = Inventory::Instance.Get();
    if (inventory && inventory->IsBoostAvailable(0)) {
        inventory->RemoveBoost(0);
        return true;
    }
    return false;
}

engine::Routine Bump::ApplyForceSequentially(engine::Vec3 pushForce, float otherSize) {
    ++pushesStarted;
    lastPush = pushForce;
    const float delay = assKicked ? angleForce * size * match_tuning::kDelayFactor : 0.0f;
    if (Character* c = character.Get())
        c->IncreaseVMax(otherSize);
    for (int i = 0; i < match_tuning::kImpulsesPerPush; ++i) {
        if (engine::physics::RigidBody* body = Body())
            body->AddForce(pushForce, engine::physics::ForceMode::Impulse);
        for (int s = 0; s < match_tuning::kPhysicsStepsBetweenImpulses; ++s)
            co_await engine::NextPhysicsStep{};
    }
    co_await engine::WaitSeconds(delay + match_tuning::kExtraHold);
    if (Character* c = character.Get())
        c->ResetVMax();
}

void Bump::BoostEffects() {
    match::Vibrate(GetEngine(), HapticKind::Failure);
    engine::fx::ShakeCamera(GetEngine(), match_tuning::kShakeMagnitude, match_tuning::kShakeRoughness,
                            match_tuning::kShakeFadeIn, match_tuning::kShakeFadeOut);
    BoostFx();
}

void Bump::BoostFx() {
    engine::render::ParticleSystem* fx = assKickFx.Get();
    if (!fx)
        return;
    const float s = Object().LocalScale().y;
    fx->SetStartSize(s);
    fx->SetStartSpeed(s);
    fx->Play();
}

void Bump::InitializeBoostFx() {
    engine::Engine& eng = GetEngine();
    if (!eng.GetTemplates().Has(assKickAssetPath))
        return;
    engine::SceneObject& self = Object();
    engine::SceneObject* fx = eng.Instantiate(assKickAssetPath, &self);
    if (!fx)
        return;
    fx->SetLocalPosition(
        engine::Vec3(0.0f, match_tuning::kBoostFxHeight, -match_tuning::kBoostFxBack * self.LocalScale().y));
    fx->SetLocalRotation(engine::IdentityQuat());
    fx->SetLocalScale(self.LocalScale());
    assKickFx = fx->GetComponentInChildren<engine::render::ParticleSystem>(true);
}

} // namespace game
