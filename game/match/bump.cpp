// Bumps between fighters.
#include "game/match/bump.h"

#include "engine/core/engine.h"
#include "engine/fx/camera_shake.h"
#include "engine/physics/contact.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particles.h"
#include "game/app/sound_manager.h"
#include "game/match/character.h"
#include "game/match/match_services.h"
#include "game/progression/inventory.h"

namespace game {

namespace {
constexpr int kPhysicsStepsBetweenImpulses = 3;
constexpr int kImpulsesPerPush = 3;
} // namespace

engine::physics::RigidBody* Bump::Body() {
    if (!m_Body)
        m_Body = Object().GetComponent<engine::physics::RigidBody>();
    return m_Body.Get();
}

void Bump::OnFirstTick() {
    Body();
    if (!character)
        character = Object().GetComponent<Character>();
    fightLayer = GetEngine().GetLayers().NameToLayer("Fight");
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

    if (match::IsMultiplayer()) {
        // The multiplayer issue sends the push to every client of the room as "TakeDamage".
        other = otherObject;
    } else {
        StartRoutine(ApplyForceSequentially(force * bump::kSingleplayerWeight, b->size));
    }

    if (isBot) {
        if (Character* bot = character.Get())
            bot->OnAttackFrom(force, &otherObject);
        return;
    }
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
    Inventory* inventory = Inventory::Instance.Get();
    if (inventory && inventory->IsBoostAvailable(0)) {
        inventory->RemoveBoost(0);
        return true;
    }
    return false;
}

void Bump::TakeDamage(engine::Vec3 pushForce, float otherSize) {
    // Called for every client's copy of a fighter in a room; single-player never calls it.
    StartRoutine(ApplyForceSequentially(pushForce * bump::kOwnerWeight, otherSize));
}

engine::Routine Bump::ApplyForceSequentially(engine::Vec3 pushForce, float otherSize) {
    ++pushesStarted;
    const float delay = assKicked ? angleForce * size * bump::kDelayFactor : 0.0f;
    if (Character* c = character.Get())
        c->IncreaseVMax(otherSize);
    for (int i = 0; i < kImpulsesPerPush; ++i) {
        if (engine::physics::RigidBody* body = Body())
            body->AddForce(pushForce, engine::physics::ForceMode::Impulse);
        for (int s = 0; s < kPhysicsStepsBetweenImpulses; ++s)
            co_await engine::NextPhysicsStep{};
    }
    co_await engine::WaitSeconds(delay + bump::kExtraHold);
    if (Character* c = character.Get())
        c->ResetVMax();
}

void Bump::BoostEffects() {
    match::Vibrate(GetEngine(), HapticKind::Failure);
    engine::fx::ShakeCamera(GetEngine(), bump::kShakeMagnitude, bump::kShakeRoughness, bump::kShakeFadeIn,
                            bump::kShakeFadeOut);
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
    fx->SetLocalPosition(engine::Vec3(0.0f, 1.0f, -0.2f * self.LocalScale().y));
    fx->SetLocalRotation(engine::IdentityQuat());
    fx->SetLocalScale(self.LocalScale());
    assKickFx = fx->GetComponentInChildren<engine::render::ParticleSystem>(true);
}

} // namespace game
