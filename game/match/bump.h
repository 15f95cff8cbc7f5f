// The collision response between fighters: when two fighters begin to touch, each one's Bump
// works out the push its own fighter receives and applies it as three impulses while the speed
// cap is raised. Remembers the last fighter that touched it and holds the fighter's size.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/match/bump_math.h"
#include "game/netview/network_view.h"

#include <cstdint>
#include <string>

namespace engine::physics {
class RigidBody;
}
namespace engine::render {
class ParticleSystem;
}

namespace game {

class Character;

class Bump : public engine::Component, public net::OwnershipCallbacks {
public:
    bool isBot = false;
    float size = match_tuning::kStartSize;
    int fightLayer = -1;
    int64_t lastCollisionId = 0;
    bool hasCollision = false;
    engine::Vec3 lastVelocity{0.0f};
    engine::Vec3 direction{0.0f};
    engine::ObjectRef lastCollidedEnemy;
    engine::Ref<Bump> otherBump;
    std::string assKickAssetPath = "fx/Toon Rocket 04 PS 1";
    engine::Ref<engine::render::ParticleSystem> assKickFx;
    engine::Ref<Character> character;
    bool firstHit = true;
    engine::Vec3 force{0.0f};
    float angleForce = 0.0f;
    bool isPredator = false;
    bool assKicked = false;
    /// Multiplayer: the other fighter of the last contact and its network view.
    engine::ObjectRef other;
    engine::Ref<net::NetworkView> otherView;
    /// The match clock's time of the last processed contact, seconds (negative before any).
    double lastContactTime = -1.0;

    float Size() const { return size; }
    engine::SceneObject* LastCollidedEnemy() const { return lastCollidedEnemy.Get(); }

    void OnCreate() override;
    void OnFirstTick() override;
    void OnPhysicsTick() override;
    void OnLateTick() override;
    void OnContactBegin(const engine::Contact& contact) override;

    /// The bump of this fighter with `otherObject` (the contact handler's body).
    void HandleBump(engine::SceneObject& otherObject);
    void SetSize(float value) { size += value; }
    bool CanSendBoostDamage();
    void TakeDamage(engine::Vec3 pushForce, float otherSize);
    engine::Routine ApplyForceSequentially(engine::Vec3 pushForce, float otherSize);
    void BoostEffects();
    void BoostFx();
    void InitializeBoostFx();
    /// A member asks for this fighter's view (a bot this client moves, bumped elsewhere).
    void OnOwnershipRequest(net::NetworkView& view, netservice::PlayerId requester) override;

    /// Pushes applied so far (for tests and the headless run).
    int pushesStarted = 0;
    /// The last push applied, with its weight (for tests and the headless run).
    engine::Vec3 lastPush{0.0f};

private:
    engine::physics::RigidBody* Body();
    /// This client saw `requester`'s fighter touch this one within the hand-over window of `now`.
    bool SawContactWith(netservice::PlayerId requester, double now) const;
    engine::Ref<engine::physics::RigidBody> m_Body;
    /// A request for this fighter's view waiting for the contact that would justify it.
    netservice::PlayerId m_PendingRequester = netservice::kNoPlayer;
    double m_RequestDeadline = 0.0;
};

} // namespace game
