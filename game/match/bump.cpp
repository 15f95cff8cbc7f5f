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

// Turns the start of a contact between two fighters into a push on this object's fighter.
// HandleBump filters the contact, has ComputeBump work out the push and passes it to
// ApplyForceSequentially, directly in single-player or through the "TakeDamage" message in a room.
// It works with the velocity stored by OnPhysicsTick, and OnLateTick reopens its filter for
// repeated contacts. The recorded contacts also decide whether another player may take over this
// fighter, either when the request arrives or at a later contact inside the hand-over window.
engine::physics::RigidBody* Bump::Body() {
    // Only a found body is kept, so a missing one is looked up again at the next call; callers
    // must test for null.
    if (!m_Body)
        m_Body = Object().GetComponent<engine::physics::RigidBody>();
    return m_Body.Get();
}

void Bump::OnCreate() {
    net::NetworkView* view = match::ViewOf(Object());
    if (!view)
        return;
    // Every client sends the pushes it computes for every fighter; what arrives is checked.
    view->RegisterRpc("TakeDamage", *this, net::RpcPolicy::AnyMember,
                      [this](const netservice::Values& args, const net::RpcInfo&) {
                          net::NetSession* session = net::NetSession::Find(GetEngine());
                          const netservice::Vec3* push = net::Arg<netservice::Vec3>(args, 0);
                          const float* otherSize = net::Arg<float>(args, 1);
                          // Both arguments must be there before either is dereferenced. A refused
                          // push is dropped even without a session; the session only supplies the
                          // count, which keeps malformed and implausible pushes apart.
                          if (!push || !otherSize) {
                              if (session)
                                  session->CountDropped(net::Dropped::BadArguments);
                              return;
                          }
                          const engine::Vec3 force(push->x, push->y, push->z);
                          if (!match::PlausiblePushOn(Object(), force, *otherSize)) {
                              if (session)
                                  session->CountDropped(net::Dropped::BadValue);
                              return;
                          }
                          TakeDamage(force, *otherSize);
                      });
}

// fightLayer is -1 until this has run, and HandleBump needs the real number to recognise fighters.
// A character assigned beforehand is kept.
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
    // Keeps the velocity from before a bump, since the collision may already have changed the
    // body's own by the time the contact is handled.
    if (engine::physics::RigidBody* body = Body())
        lastVelocity = body->Velocity();
}

// Ends the span in which HandleBump ignores a repeated contact with the same fighter; the next one
// counts as a new bump.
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
    // Fighters can report several contacts before the next late tick, and each would otherwise add
    // a full push. Only the latest id is remembered, so a contact with a different fighter passes
    // at once.
    if (hasCollision && otherObject.InstanceId() == lastCollisionId)
        return;
    // These records must be written before the pending request is examined, because SawContactWith
    // reads lastCollidedEnemy and lastContactTime to find this very contact.
    hasCollision = true;
    lastCollisionId = otherObject.InstanceId();
    lastCollidedEnemy = otherObject;
    lastContactTime = GetEngine().GetTime().Now();
    // A request for this fighter that came before this client saw the contact that justifies it.
    if (m_PendingRequester != netservice::kNoPlayer) {
        net::NetworkView* view = match::ViewOf(Object());
        if (view && view->IsMine() && lastContactTime <= m_RequestDeadline &&
            SawContactWith(m_PendingRequester, lastContactTime))
            view->TransferOwnership(m_PendingRequester);
        // A contact with somebody else leaves the request waiting; it lapses once the deadline has
        // passed or this client no longer owns the fighter.
        if (lastContactTime > m_RequestDeadline || (view && !view->IsMine()))
            m_PendingRequester = netservice::kNoPlayer;
    }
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
    // Without a Bump on the other object there is no size or velocity to compute a push from, so
    // only the direction is updated; force and assKicked keep the values of the previous bump.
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

    // The order of the test matters: CanSendBoostDamage uses up the other fighter's first hit, so
    // it must not be asked when this fighter was rammed from behind. With a boost, a push of 10 on
    // a fighter of size 2 becomes 10 * 2 * 3 = 60.
    if (!assKicked && b->CanSendBoostDamage()) {
        force = BoostedForce(force, size);
        BoostEffects();
    }

    if (character && character->InRoom()) {
        other = otherObject;
        otherView = match::ViewOf(otherObject);
        net::NetworkView* view = match::ViewOf(self);
        // A bot bumped here by this client's fighter, while another client moves it, passes to
        // this client; a bump by someone else's fighter is handed over by that fighter's owner.
        if (isBot && view && !view->IsMine() && otherView && otherView->IsMine())
            view->RequestOwnership();
        if (view)
            view->Rpc("TakeDamage", netservice::RpcTarget::All, false, {net::ToNet(force), b->size});
    } else {
        // No message is sent here, so the single-player weight is applied on the spot; in a room
        // TakeDamage does the weighting instead.
        StartRoutine(ApplyForceSequentially(force * match_tuning::kSingleplayerWeight, b->size));
    }

    // A bot's brain gets the push with any boost but without the delivery weight. The return keeps
    // the sound and vibration below for the player's fighter.
    if (isBot) {
        if (Character* bot = character.Get())
            bot->OnAttackFrom(force, &otherObject);
        return;
    }
    if (SoundManager::Instance)
        SoundManager::Instance->PlayBump();
    // This cannot repeat the BoostEffects call made for a boosted hit, since that one requires
    // assKicked to be false.
    if (assKicked)
        BoostEffects();
    else
        match::Vibrate(GetEngine(), HapticKind::LightImpact);
}

// Called on the pushing fighter's Bump by the fighter that receives the push. firstHit is cleared
// before the inventory is consulted, so a first hit without a boost in stock still uses up the
// chance. A true result means one boost has been removed.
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

// The message carries the unweighted push, and each receiver picks the weight by whether it owns
// the fighter at that moment.
void Bump::TakeDamage(engine::Vec3 pushForce, float otherSize) {
    // Every client applies every push to its copy: fully weighted where the fighter is moved,
    // lightly on the copies that follow their owner's stream.
    const float k = net::IsMine(Object()) ? match_tuning::kOwnerWeight : match_tuning::kRemoteWeight;
    StartRoutine(ApplyForceSequentially(pushForce * k, otherSize));
}

void Bump::OnOwnershipRequest(net::NetworkView& view, netservice::PlayerId requester) {
    engine::LogDebug("Player " + std::to_string(requester) + " asks to take over " + view.Describe() +
                     " (view " + std::to_string(view.ViewID()) + ")");
    // Granted only for a contact between the requester's fighter and this one that this client
    // saw itself, within the hand-over window before the request or after it: a peer cannot take
    // fighters it never touched, nor one it merely stands beside.
    const double now = GetEngine().GetTime().Now();
    if (SawContactWith(requester, now)) {
        m_PendingRequester = netservice::kNoPlayer;
        view.TransferOwnership(requester);
        return;
    }
    // No matching contact has been seen yet, so HandleBump may still grant the request until the
    // deadline. There is one slot: a newer request replaces the older one.
    m_PendingRequester = requester;
    m_RequestDeadline = now + match_tuning::kHandOverWindow;
}

bool Bump::SawContactWith(netservice::PlayerId requester, double now) const {
    // Contact times start at -1, so the test for t >= 0 keeps a fighter that has touched nobody
    // from matching early in the match.
    const auto recent = [&](double t) { return t >= 0.0 && now - t <= match_tuning::kHandOverWindow; };
    // This fighter touched one of the requester's, or one of the requester's touched this one.
    if (const engine::SceneObject* last = lastCollidedEnemy.Get(); last && recent(lastContactTime))
        if (const net::NetworkView* bumper = match::ViewOf(*last);
            bumper && bumper->Controller() == requester)
            return true;
    // The contact may have been recorded only on the requester's side, so the other Bumps are
    // searched for one whose last partner is this fighter. Their `other` is set only by bumps in a
    // room.
    for (const Bump* bump : GetEngine().FindObjectsOfType<Bump>()) {
        const net::NetworkView* bumper = match::ViewOf(bump->Object());
        if (bumper && bumper->Controller() == requester && bump != this && bump->other.Get() == &Object() &&
            recent(bump->lastContactTime))
            return true;
    }
    return false;
}

// Takes the push by value because the routine outlives its caller. The speed cap is raised before
// the first impulse, so that CapSpeed does not cut the push down to the normal limit.
engine::Routine Bump::ApplyForceSequentially(engine::Vec3 pushForce, float otherSize) {
    ++pushesStarted;
    lastPush = pushForce;
    // Worked out before the first wait, as a later bump may overwrite assKicked and angleForce. A
    // fighter of size 2 rammed at angle factor 30 is held for 60 * kDelayFactor seconds on top of
    // kExtraHold; other pushes get kExtraHold alone.
    const float delay = assKicked ? angleForce * size * match_tuning::kDelayFactor : 0.0f;
    if (Character* c = character.Get())
        c->IncreaseVMax(otherSize);
    for (int i = 0; i < match_tuning::kImpulsesPerPush; ++i) {
        // The body and character are fetched again after each wait, since either may have gone in
        // the meantime.
        if (engine::physics::RigidBody* body = Body())
            body->AddForce(pushForce, engine::physics::ForceMode::Impulse);
        for (int s = 0; s < match_tuning::kPhysicsStepsBetweenImpulses; ++s)
            co_await engine::NextPhysicsStep{};
    }
    co_await engine::WaitSeconds(delay + match_tuning::kExtraHold);
    // Restores the default instead of subtracting otherSize, so repeated pushes leave no lasting
    // rise in the cap.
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
    // Read at each play, so the burst matches a fighter that has grown since the effect was
    // created.
    const float s = Object().LocalScale().y;
    fx->SetStartSize(s);
    fx->SetStartSpeed(s);
    fx->Play();
}

void Bump::InitializeBoostFx() {
    engine::Engine& eng = GetEngine();
    // A missing template leaves assKickFx empty, which BoostFx accepts by playing nothing.
    if (!eng.GetTemplates().Has(assKickAssetPath))
        return;
    engine::SceneObject& self = Object();
    engine::SceneObject* fx = eng.Instantiate(assKickAssetPath, &self);
    if (!fx)
        return;
    // The effect is a child of the fighter, so negative z places it behind and it turns along with
    // the fighter.
    fx->SetLocalPosition(
        engine::Vec3(0.0f, match_tuning::kBoostFxHeight, -match_tuning::kBoostFxBack * self.LocalScale().y));
    fx->SetLocalRotation(engine::IdentityQuat());
    fx->SetLocalScale(self.LocalScale());
    assKickFx = fx->GetComponentInChildren<engine::render::ParticleSystem>(true);
}

} // namespace game
